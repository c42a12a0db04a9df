// Before the program starts: the disks folder is the browser's IndexedDB
// storage (IDBFS), read in whole before main runs. Module.kwizzoDisks gives
// page.js the file system and the write-back.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/disks');
  FS.mount(IDBFS, {}, '/disks');
  addRunDependency('kwizzo-disks');
  FS.syncfs(true, function (error) {
    if (error) Module.kwizzoPage.storageFailed('cannot read the disks kept in this browser: ' + error);
    removeRunDependency('kwizzo-disks');
  });
});
Module.kwizzoDisks = {
  fs: function () { return FS; },
  writeBack: function (done) { FS.syncfs(false, done); },
};
