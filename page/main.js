// Main page script: runs the start-up once every page script has loaded.
(function () {
  function start() {
    setupTabBarScrolling();
    initPalette();
  }
  if (typeof document !== 'undefined') {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
    else start();
  }
})();
