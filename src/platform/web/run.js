// A run of the page driven by a script, as a headless run is: the address
// names the script (?script=walk.txt, relative to the page), fetched into
// /script.txt before the game starts. The trace of a scripted run, or of
// one asked for with ?trace, is read from the page through
// Module.adrianTrace(from): its lines from line `from` on, each a JSON text.
// How the script ended comes to Module.adrianPage('script-end', failures).
(function () {
  var SCRIPT = '/script.txt';
  var TRACE = '/trace.jsonl';
  var url = new URLSearchParams(location.search).get('script');

  Module['adrianTrace'] = function (from) {
    if (!FS.analyzePath(TRACE).exists) return [];
    var lines = FS.readFile(TRACE, { encoding: 'utf8' }).split('\n');
    lines.pop();  // what follows the last line break: nothing, or a line being written
    return lines.slice(from || 0);
  };

  if (!url) return;
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('adrian-script');
    fetch(url).then(function (response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.text();
    }).then(function (text) {
      FS.writeFile(SCRIPT, text);
    }).catch(function (e) {
      // The game then fails to read the script and says so on the page.
      console.error('adrian: the script ' + url + ' cannot be fetched: ' + e);
    }).finally(function () {
      removeRunDependency('adrian-script');
    });
  });
})();
