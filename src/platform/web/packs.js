// The game's files come in packs, one a screen (made at build time): the
// title's and the WebAssembly before the game starts, then each page's in
// the background from the first frame on, one after another in screen
// order. The game asks Module.adrianPackReady(screen) before it loads a
// screen's scene and waits behind its loading icon until the answer is yes.
// A download that fails says what failed and waits for the player's retry.
(function () {
  var build = Module['adrianBuild'];
  var ROOT = '/pack';
  // Fonts the game looks for where Debian puts them, as on the desktop.
  var SYSTEM_FONTS = { 'fonts/ComicNeue-Regular.otf': '/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf' };
  var title = build.packs[0];
  var pages = build.packs.slice(1);
  var here = {};      // pack name -> true once its files are in the file system
  var failed = {};    // pack name -> what went wrong, until a retry
  var shown = {};     // pack name -> its failure is on the page
  var following = false;

  function describe(pack) {
    return pack.name === 'title' ? 'the title' : 'page ' + pack.screens.join(', ');
  }

  // A file's response, checked. A newer version of the comic took over this
  // page's offline copy: start that one instead.
  function request(file) {
    var early = Module['adrianEarly'][file];
    delete Module['adrianEarly'][file];
    return (early || fetch(file + '?v=' + build.version)).then(function (response) {
      if (response.status === 409) {
        location.reload();
        return new Promise(function () {});
      }
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response;
    });
  }

  // The response's body as it arrives, with `progress(bytes so far)`.
  function counted(response, progress) {
    var reader = response.body.getReader();
    var got = 0;
    return new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (part) {
          if (part.done) return controller.close();
          got += part.value.length;
          progress(got);
          controller.enqueue(part.value);
        });
      }
    });
  }

  function download(file, progress) {
    return request(file).then(function (response) {
      return new Response(counted(response, progress)).arrayBuffer();
    }).then(function (buffer) {
      return new Uint8Array(buffer);
    });
  }

  function mkdirs(path) {
    var folder = path.substring(0, path.lastIndexOf('/'));
    if (folder) FS.mkdirTree(folder);
  }

  // A pack: a 32-bit length, the JSON list of [path, bytes], the files' bytes.
  function unpack(pack, bytes) {
    var head = new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + head)));
    var at = 4 + head;
    index.forEach(function (entry) {
      var path = ROOT + '/' + entry[0];
      mkdirs(path);
      FS.writeFile(path, bytes.subarray(at, at + entry[1]), { canOwn: true });
      at += entry[1];
      var system = SYSTEM_FONTS[entry[0]];
      if (system && !FS.analyzePath(system).exists) {
        mkdirs(system);
        FS.symlink(path, system);
      }
    });
    here[pack.name] = true;
  }

  function fetchPack(pack, progress) {
    delete failed[pack.name];
    delete shown[pack.name];
    return download(pack.file, progress).then(function (bytes) {
      unpack(pack, bytes);
    }).catch(function (e) {
      failed[pack.name] = describe(pack) + ' (' + pack.file + ': ' + (e && e.message || e) + ')';
      console.warn('adrian: ' + failed[pack.name] + ' could not be downloaded');
      throw e;
    });
  }

  function showFailure(pack, retry) {
    if (shown[pack.name]) return;
    shown[pack.name] = true;
    Module['adrianFailed']('The pictures and sounds of ' + failed[pack.name] + ' could not be downloaded.', retry);
  }

  // Before the game starts: the WebAssembly and the title's pack, with one
  // progress bar over both.
  var wasmGot = 0;
  var titleGot = 0;
  function progress() { Module['adrianProgress'](wasmGot + titleGot, build.wasmBytes + title.bytes); }

  // Compiled as it downloads.
  Module['instantiateWasm'] = function (imports, receive) {
    (function attempt() {
      request('index.wasm').then(function (response) {
        var body = counted(response, function (got) { wasmGot = got; progress(); });
        return WebAssembly.instantiateStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }),
                                                imports);
      }).then(function (made) {
        receive(made.instance, made.module);
      }).catch(function (e) {
        wasmGot = 0;
        Module['adrianFailed']('The comic could not be downloaded (index.wasm: ' + (e && e.message || e) + ').', attempt);
      });
    })();
    return {};
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('adrian-pack-title');
    (function attempt() {
      fetchPack(title, function (got) { titleGot = got; progress(); }).then(function () {
        removeRunDependency('adrian-pack-title');
      }).catch(function () {
        titleGot = 0;
        showFailure(title, attempt);
      });
    })();
  });

  function followFrom(i) {
    if (i === pages.length) {
      if (pages.every(function (p) { return here[p.name]; })) Module['adrianAllHere']();
      return;
    }
    fetchPack(pages[i], function () {}).catch(function () {}).then(function () { followFrom(i + 1); });
  }

  // From the first frame on: the pages' packs, in screen order.
  Module['adrianFollow'] = function () {
    if (following) return;
    following = true;
    followFrom(0);
  };

  // 1 when the screen's pack is in the file system; a failed one is shown
  // with its retry, which then fetches it again.
  Module['adrianPackReady'] = function (screen) {
    var pack = build.packs.find(function (p) { return p.screens.indexOf(screen) >= 0; });
    if (!pack || here[pack.name]) return 1;
    if (failed[pack.name]) {
      showFailure(pack, function () {
        fetchPack(pack, function () {}).then(function () {
          if (build.packs.every(function (p) { return here[p.name]; })) Module['adrianAllHere']();
        }).catch(function () {});
      });
    }
    return 0;
  };
})();
