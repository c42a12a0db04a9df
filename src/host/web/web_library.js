// The page's side of the calls web_main.cpp makes (kwizzo_page_*): each hands
// its work to the page's object (Module.kwizzoPage, made by page.js).
mergeInto(LibraryManager.library, {
  // The game's one place to wait: the browser runs meanwhile (Asyncify), and
  // the page's input wakes it before the time is up.
  kwizzo_page_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kwizzoPage.sleep(milliseconds, wakeUp);
    });
  },
  // The picture's changed areas: four numbers each (x, y, width, height) at
  // `areas`, their RGBA bytes one after the other at `rgba`.
  kwizzo_page_frame: function (width, height, rgba, areas, areaCount) {
    var rects = [];
    var at = rgba;
    for (var i = 0; i < areaCount; i++) {
      var x = HEAP32[(areas >> 2) + 4 * i], y = HEAP32[(areas >> 2) + 4 * i + 1];
      var w = HEAP32[(areas >> 2) + 4 * i + 2], h = HEAP32[(areas >> 2) + 4 * i + 3];
      rects.push({ x: x, y: y, width: w, height: h, rgba: HEAPU8.subarray(at, at + w * h * 4) });
      at += w * h * 4;
    }
    Module.kwizzoPage.frame(width, height, rects);
  },
  kwizzo_page_sound: function (first, samples, count) {
    Module.kwizzoPage.sound(first, HEAP16.subarray(samples >> 1, (samples >> 1) + count));
  },
  kwizzo_page_sound_origin: function (wallMs) {
    Module.kwizzoPage.soundOrigin(wallMs);
  },
  kwizzo_page_sound_pause: function (paused) {
    Module.kwizzoPage.soundPause(paused !== 0);
  },
  kwizzo_page_saved: function (path, saved) {
    Module.kwizzoPage.saved(UTF8ToString(path), saved !== 0);
  },
  kwizzo_page_making_disks: function (making) {
    Module.kwizzoDisks.making = making !== 0;
  },
  kwizzo_page_notice: function (text) {
    Module.kwizzoPage.notice(UTF8ToString(text));
  },
  kwizzo_page_drives: function (text) {
    Module.kwizzoPage.drives(UTF8ToString(text));
  },
  kwizzo_page_reading: function (text, interrupt) {
    Module.kwizzoPage.reading(UTF8ToString(text), interrupt !== 0);
  },
  kwizzo_page_screen_text: function (text) {
    Module.kwizzoPage.screenText(UTF8ToString(text));
  },
  kwizzo_page_ended: function (programEnded, status, message) {
    Module.kwizzoPage.ended(programEnded !== 0, status, UTF8ToString(message));
  },
});
