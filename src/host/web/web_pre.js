// Before the program starts: the disks folder is the browser's IndexedDB
// storage (IDBFS), read in whole before main runs, but only once the page
// holds the disks (no other tab of this browser plays on them). Without
// storage the disks stay in memory for this visit. Module.kwizzoDisks gives
// page.js the file system and the write-back.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/disks');
  addRunDependency('kwizzo-disks');
  Module.kwizzoPage.whenDisksHeld(function (kept) {
    if (!kept) {
      removeRunDependency('kwizzo-disks');
      return;
    }
    // Every write to IndexedDB goes through here: the game's own (each fsync
    // of a save writes the disks back, and the game waits for it) and the
    // page's, so that the page knows while one runs, and a tab that has let
    // the disks go writes nothing more (its game waits for good).
    var syncDisks = IDBFS.syncfs;
    IDBFS.syncfs = function (mount, populate, callback) {
      if (populate) return syncDisks(mount, populate, callback);
      // While the disks are made from the bundled ones (the first visit), the
      // fsync of each new file waits for nothing: the page writes the new disks
      // back in one go once they are made, and a visit cut short before that
      // makes them again at the next.
      if (Module.kwizzoDisks.making) {
        callback(null);
        return undefined;
      }
      if (!Module.kwizzoPage.writeStarting()) return undefined;
      return syncDisks(mount, populate, function (error) {
        Module.kwizzoPage.writeEnded(error);
        callback(error);
      });
    };
    FS.mount(IDBFS, {}, '/disks');
    FS.syncfs(true, function (error) {
      if (error) Module.kwizzoPage.storageFailed('cannot read the disks kept in this browser: ' + error);
      removeRunDependency('kwizzo-disks');
    });
  });
});
Module.kwizzoDisks = {
  making: false,
  fs: function () { return FS; },
  writeBack: function (done) { FS.syncfs(false, done); },
};
