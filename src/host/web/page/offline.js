// Keeps the page in this browser for playing offline (service-worker.js), and
// says on the status line when that fails or when a new version is waiting.
// page.js calls kwizzoOffline.keep once the game runs: the worker then fetches
// the files again without slowing the game's own start.
'use strict';

window.kwizzoOffline = {
  // 'kept' (this version plays offline), 'waiting' (a new version starts at the
  // next visit), 'failed: why', or null while it is not known yet.
  state: null,

  keep(say) {
    if (!('serviceWorker' in navigator)) return;  // plain HTTP from another computer, or an old browser
    const kWaiting = 'A new version of Kwizzo is ready: it starts the next time Kwizzo is opened, once this tab is closed.';
    const tell = (state, text) => {
      this.state = state;
      if (text) say(text);
    };
    const follow = (registration, worker) => {
      const updating = registration.active !== null && registration.active !== worker;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && updating) {
          tell('waiting', kWaiting);
        } else if (worker.state === 'activated') {
          tell('kept', '');
        } else if (worker.state === 'redundant' && registration.active !== worker && registration.waiting !== worker) {
          tell('failed: the new files did not all arrive whole',
            updating ? 'Kwizzo could not fetch its new version whole; it goes on with this one and tries again at the next visit.'
              : 'Kwizzo could not keep its files for playing offline; it tries again at the next visit.');
        }
      });
    };
    navigator.serviceWorker.register('service-worker.js').then((registration) => {
      if (registration.installing) follow(registration, registration.installing);
      else if (registration.waiting) tell('waiting', kWaiting);
      else if (registration.active) tell('kept', '');
      registration.addEventListener('updatefound', () => follow(registration, registration.installing));
      // A page already kept asks the server for a new version at each start (the
      // browser's own look after a navigation may come late or not at all);
      // with no network it plays on the version it has.
      if (registration.active) registration.update().catch(() => {});
    }, (error) => tell('failed: ' + error.message, 'Kwizzo cannot be kept for playing offline: ' + error.message));
  },
};
