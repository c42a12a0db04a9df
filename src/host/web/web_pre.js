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
    FS.mount(IDBFS, {}, '/disks');
    FS.syncfs(true, function (error) {
      if (error) Module.kwizzoPage.storageFailed('cannot read the disks kept in this browser: ' + error);
      removeRunDependency('kwizzo-disks');
    });
  });
});
Module.kwizzoDisks = {
  fs: function () { return FS; },
  writeBack: function (done) { FS.syncfs(false, done); },
};
