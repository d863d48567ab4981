// The data folder in the browser: a MEMFS folder kept in IndexedDB (IDBFS).
// Every tab of the page shares that database, so a write-through is a merge,
// not a mirror: a file goes whichever way holds its newer copy, a file this
// tab deleted is deleted there, and all of one write-through is a single
// IndexedDB transaction, so another tab reads one whole save or the other,
// never a mix. A Web Lock keeps two tabs from merging at the same time.
// The progress file is guarded: once another tab has written it after this
// tab read it, this tab is out of date and never writes it over; it takes
// the newer copy instead and the page tells the player to reload.
var adrianStorage = (function () {
  var FOLDER = '/data';
  var known = {};  // path -> timestamp as last agreed with the database
  var guarded = {};  // path -> true for the files another tab's copy of outdates
  var opened = false;  // the first merge, which reads the folder, is done
  var outdated = false;
  var mount = null;
  // Tells the other tabs at once when a guarded file was written.
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('adrian-data') : null;

  function time(entry) { return entry.timestamp.getTime(); }

  function becameOutdated(path) {
    if (outdated) return;
    outdated = true;
    console.warn('adrian: another tab has saved ' + path + ' since this one read it; this tab is out of date');
    if (Module['adrianOutdated']) Module['adrianOutdated']();
  }

  if (channel) {
    channel.onmessage = function (event) {
      var path = event.data.path;
      // Before the first merge the folder is still to be read, newer copy and all.
      if (opened && guarded[path] && !(event.data.time <= known[path])) becameOutdated(path);
    };
  }

  // done(error, heldBack): heldBack when a guarded file of this tab's was not written.
  function merge(done) {
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return done(err);
      IDBFS.getRemoteSet(mount, function (err2, remote) {
        if (err2) return done(err2);
        var push = [], pull = [], drop = [];
        var heldBack = false;
        // A guarded file changed there since the last agreement: another tab wrote or deleted it.
        Object.keys(guarded).forEach(function (path) {
          var there = remote.entries[path];
          var changed = there ? !(time(there) <= known[path]) : known[path] !== undefined;
          if (opened && changed) becameOutdated(path);
        });
        Object.keys(local.entries).forEach(function (path) {
          var there = remote.entries[path];
          if (guarded[path] && outdated) {
            if (there && time(there) !== time(local.entries[path])) pull.push(path);
            if (!there || time(local.entries[path]) > time(there)) heldBack = true;
          } else if (!there || time(local.entries[path]) > time(there)) push.push(path);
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
          if (channel) {
            push.forEach(function (path) {
              if (guarded[path]) channel.postMessage({ path: path, time: time(local.entries[path]) });
            });
          }
          known = {};
          IDBFS.getLocalSet(mount, function (err3, now) {
            if (!err3) Object.keys(now.entries).forEach(function (p) { known[p] = time(now.entries[p]); });
            opened = true;
            done(err3 || null, heldBack);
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
    // Writes the folder through to the database; done(true) once all of it
    // is there, done(false) when it failed or a guarded file was held back.
    sync: function (done) {
      locked(function (release) {
        merge(function (err, heldBack) {
          if (err) console.warn('adrian: the progress cannot be stored: ' + err);
          release();
          done(!err && !heldBack);
        });
      });
    },
    // The file is this tab's to write only while no other tab has written it since.
    guard: function (path) { guarded[path] = true; },
    outdated: function () { return outdated; }
  };
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () { adrianStorage.open(); });
