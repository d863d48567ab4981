// The data folder in the browser: a MEMFS folder kept in IndexedDB (IDBFS).
// Every tab of the page shares that database, so a write-through is a merge,
// not a mirror: a file goes whichever way holds its newer copy, a file this
// tab deleted is deleted there, and all of one write-through is a single
// IndexedDB transaction, so another tab reads one whole save or the other,
// never a mix. A Web Lock keeps two tabs from merging at the same time.
var adrianStorage = (function () {
  var FOLDER = '/data';
  var known = {};  // path -> timestamp as last agreed with the database
  var mount = null;

  function time(entry) { return entry.timestamp.getTime(); }

  function merge(done) {
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return done(err);
      IDBFS.getRemoteSet(mount, function (err2, remote) {
        if (err2) return done(err2);
        var push = [], pull = [], drop = [];
        Object.keys(local.entries).forEach(function (path) {
          var there = remote.entries[path];
          if (!there || time(local.entries[path]) > time(there)) push.push(path);
          else if (time(there) > time(local.entries[path])) pull.push(path);
        });
        Object.keys(remote.entries).forEach(function (path) {
          if (local.entries[path]) return;
          // Gone here since the last agreement: deleted by this tab.
          if (known[path] !== undefined && time(remote.entries[path]) <= known[path]) drop.push(path);
          else pull.push(path);
        });
        var transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        var failed = null;
        function fail(e) { if (e && !failed) failed = e; }
        transaction.onerror = function (e) { fail(transaction.error || e); e.preventDefault(); };
        transaction.oncomplete = function () {
          if (failed) return done(failed);
          known = {};
          IDBFS.getLocalSet(mount, function (err3, now) {
            if (!err3) Object.keys(now.entries).forEach(function (p) { known[p] = time(now.entries[p]); });
            done(err3 || null);
          });
        };
        push.sort().forEach(function (path) {
          IDBFS.loadLocalEntry(path, function (e, entry) {
            if (e) return fail(e);
            IDBFS.storeRemoteEntry(store, path, entry, fail);
          });
        });
        drop.sort().reverse().forEach(function (path) { IDBFS.removeRemoteEntry(store, path, fail); });
        pull.sort().forEach(function (path) {
          IDBFS.loadRemoteEntry(store, path, function (e, entry) {
            if (e) return fail(e);
            IDBFS.storeLocalEntry(path, entry, fail);
          });
        });
      });
    });
  }

  function locked(work) {
    if (navigator.locks) {
      navigator.locks.request('adrian-data', function () { return new Promise(work); });
    } else {
      new Promise(work);
    }
  }

  return {
    folder: FOLDER,
    // Mounts the folder and fills it from the database before the game starts.
    open: function () {
      FS.mkdirTree(FOLDER);
      FS.mount(IDBFS, {}, FOLDER);
      mount = FS.lookupPath(FOLDER).node.mount;
      addRunDependency('adrian-data');
      this.sync(function (ok) {
        if (!ok) console.warn('adrian: the saved progress cannot be read; this visit starts afresh');
        removeRunDependency('adrian-data');
      });
    },
    // Writes the folder through to the database; done(true) once it is there.
    sync: function (done) {
      locked(function (release) {
        merge(function (err) {
          if (err) console.warn('adrian: the progress cannot be stored: ' + err);
          release();
          done(!err);
        });
      });
    }
  };
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () { adrianStorage.open(); });
