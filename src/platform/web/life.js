// The page's life on a phone: hidden and shown, the back gesture, a lost
// drawing context, the screen's safe area, and a tab gone out of date.
// Each reaches the game from the browser's event itself: while the page is
// hidden no frame runs to notice it, and a hidden and a shown noticed on
// the same frame on return would cancel out.
(function () {
  var BACK = 'adrianBack';  // marks the history entry the game keeps
  var LOST_WAIT_MS = 3000;  // a browser that restores the context does so well within this
  var lostTimer = 0;
  var cover = null;

  function game(name) {
    var call = Module['calledRun'] && Module['_adrian_web_' + name];
    return call ? call.apply(null, Array.prototype.slice.call(arguments, 1)) : undefined;
  }

  // A short message over the page with a Reload button, or none.
  function tell(text) {
    if (!cover) {
      cover = document.createElement('div');
      cover.id = 'life';
      cover.className = 'cover';
      cover.style.cssText = 'display: none; z-index: 4; padding: 0 24px;';
      var line = document.createElement('div');
      var reload = document.createElement('button');
      reload.type = 'button';
      reload.textContent = 'Reload';
      reload.style.cssText = 'margin-top: 16px; padding: 10px 28px; font: inherit; color: #111; ' +
        'background: #e8c15a; border: 0; border-radius: 8px;';
      reload.onclick = function () { location.reload(); };
      cover.appendChild(line);
      cover.appendChild(reload);
      document.body.appendChild(cover);
    }
    cover.firstChild.textContent = text || '';
    cover.style.display = text ? 'flex' : 'none';
  }

  // Hidden is the app's pause: its save, its play time, the music silent.
  function visibility() { game('page_paused', document.visibilityState === 'hidden' ? 1 : 0); }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', function () { game('page_paused', 1); });
  window.addEventListener('pageshow', function (event) { if (event.persisted) visibility(); });

  // The back gesture goes back from the entry the game keeps: the game takes
  // it as the back key, and keeps an entry again.
  function keepEntry() {
    var state = {};
    state[BACK] = true;
    history.pushState(state, '');
  }
  window.addEventListener('popstate', function () {
    if (history.state && history.state[BACK]) return;
    keepEntry();
    game('back');
  });

  // The browser may take the drawing context (a phone short of memory, a
  // driver reset); it gives it back only to a page that asks for that.
  var canvas = Module['canvas'];
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    clearTimeout(lostTimer);
    lostTimer = setTimeout(function () {
      tell('The picture was lost and the browser does not give it back. Reload to go on.');
    }, LOST_WAIT_MS);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    clearTimeout(lostTimer);
    if (game('display_restored')) tell('');
    else tell('The picture cannot be drawn again. Reload to go on.');
  });

  Module['adrianOutdated'] = function () {
    tell('The comic was played on in another tab, so this one is out of date. Reload to go on from there.');
  };

  // The insets of a notch and rounded corners, in the canvas's pixels (it fills the page).
  var probe = document.createElement('div');
  probe.style.cssText = 'position: fixed; visibility: hidden; pointer-events: none; ' +
    'padding: env(safe-area-inset-top) env(safe-area-inset-right) ' +
    'env(safe-area-inset-bottom) env(safe-area-inset-left);';
  function safeArea() {
    if (!probe.parentNode) document.body.appendChild(probe);
    var style = getComputedStyle(probe), ratio = window.devicePixelRatio || 1;
    function inset(side) { return (parseFloat(style['padding' + side]) || 0) * ratio; }
    game('safe_area', inset('Left'), inset('Top'), inset('Right'), inset('Bottom'));
  }
  window.addEventListener('resize', safeArea);
  window.addEventListener('orientationchange', safeArea);

  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function () {
    safeArea();
    // After a reload the page is still on the kept entry.
    if (!(history.state && history.state[BACK])) keepEntry();
    if (document.visibilityState === 'hidden') game('page_paused', 1);
  });
})();
