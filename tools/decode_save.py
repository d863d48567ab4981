#!/usr/bin/env python3
"""Prints the progress document held in a save file ("cachebash1").

    tools/decode_save.py PATH/TO/cachebash1

The pass phrase and salt are found as the game finds them: "settings.json"
beside the save file ({"save": {"passPhrase": ..., "salt": ...}}), then the
environment variables ADRIAN_SAVE_PASSPHRASE and ADRIAN_SAVE_SALT when set
and not empty, else the defaults.

Only the standard library and the stock openssl command line are used, so the
tool shows that the file format is plain PBKDF2-HMAC-SHA1 and AES-256-CBC:
Base64 of [int32 little-endian 16][16-byte IV][cipher text]. The derived key
is handed to openssl on its command line, where other local users could see
it in the process list for a moment; run it on your own machine only.
"""
import base64
import binascii
import hashlib
import json
import os
import pathlib
import struct
import subprocess
import sys

DEFAULT_PASS_PHRASE = "3519*208"
DEFAULT_SALT = "t3951187qxR2w8"
ITERATIONS = 1000
KEY_SIZE = 32
IV_SIZE = 16


class SaveError(Exception):
    pass


def read_settings(folder):
    pass_phrase, salt = DEFAULT_PASS_PHRASE, DEFAULT_SALT
    settings_file = folder / "settings.json"
    if settings_file.exists():
        try:
            settings = json.loads(settings_file.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            raise SaveError("settings.json is unreadable: %s" % type(error).__name__)
        save = settings.get("save", {}) if isinstance(settings, dict) else None
        if not isinstance(save, dict):
            raise SaveError('settings.json: "save" is not an object')
        for key in ("passPhrase", "salt"):
            if key in save and not isinstance(save[key], str):
                raise SaveError('settings.json: "save.%s" is not a string' % key)
        pass_phrase = save.get("passPhrase", pass_phrase)
        salt = save.get("salt", salt)
    pass_phrase = os.environ.get("ADRIAN_SAVE_PASSPHRASE") or pass_phrase
    salt = os.environ.get("ADRIAN_SAVE_SALT") or salt
    return pass_phrase.encode("utf-8"), salt.encode("utf-8")


def decode(path):
    path = pathlib.Path(path)
    try:
        raw = path.read_bytes()
    except OSError as error:
        raise SaveError("cannot read %s: %s" % (path, error.strerror))
    # The game joins the file's lines; Base64 itself may hold blanks.
    text = raw.translate(None, b" \t\r\n")
    if text.startswith(b"\xef\xbb\xbf"):
        text = text[3:]
    if not text:
        raise SaveError("%s holds no saved progress" % path)
    try:
        data = base64.b64decode(text, validate=True)
    except binascii.Error:
        raise SaveError("not valid Base64")
    if len(data) < 4:
        raise SaveError("Stream did not contain properly formatted byte array")
    (iv_length,) = struct.unpack("<i", data[:4])
    if iv_length < 0:
        raise SaveError("Stream did not contain properly formatted byte array")
    if len(data) - 4 < iv_length:
        raise SaveError("Did not read byte array properly")
    if iv_length != IV_SIZE:
        raise SaveError("the initialisation vector is %d bytes long instead of 16" % iv_length)
    iv = data[4 : 4 + IV_SIZE]
    cipher_text = data[4 + IV_SIZE :]
    if not cipher_text or len(cipher_text) % 16:
        raise SaveError("the cipher text is not a whole number of blocks")

    pass_phrase, salt = read_settings(path.parent)
    key = hashlib.pbkdf2_hmac("sha1", pass_phrase, salt, ITERATIONS, KEY_SIZE)
    result = subprocess.run(
        ["openssl", "enc", "-d", "-aes-256-cbc", "-K", key.hex(), "-iv", iv.hex()],
        input=cipher_text,
        capture_output=True,
    )
    if result.returncode != 0:
        raise SaveError("openssl could not decipher it (wrong pass phrase or salt, or damaged)")
    plain = result.stdout
    if plain.startswith(b"\xef\xbb\xbf"):
        plain = plain[3:]
    try:
        return plain.decode("utf-8")
    except UnicodeDecodeError:
        raise SaveError("the deciphered text is not UTF-8")


def main(argv):
    if len(argv) != 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        document = decode(argv[1])
    except SaveError as error:
        print("decode_save: %s" % error, file=sys.stderr)
        return 2
    sys.stdout.buffer.write((document + "\n").encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
