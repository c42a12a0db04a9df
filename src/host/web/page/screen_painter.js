// The game's screen as the page shows it: the adapter-sized picture the game's
// areas are put on, and the displayed canvas, which holds that picture
// enlarged by whole numbers without smoothing as far as it fits the display's
// pixels (the browser scales the last fractional step to the canvas's size on
// the page). Only the areas that changed are drawn again, at most once per
// display frame however many pictures came meanwhile.
//
// The painter runs in a worker that holds the displayed canvas (handed over
// with transferControlToOffscreen), so that a new picture reaches the screen
// without a frame of the page's main thread; where a browser cannot hand a
// canvas to a worker, page.js runs the same painter on the main thread. Both
// speak the same messages (handle() below):
//   {kind: 'display', canvas}                     the canvas to draw on
//   {kind: 'size', width, height}                 the display's pixels for it
//   {kind: 'areas', width, height, areas, pixels} a picture's changed areas
//                                                 ({x, y, width, height} each),
//                                                 their RGBA one after another
//   {kind: 'read', what: 'picture' | 'display', reading}
// and a reading is answered with {kind: 'reading', reading, ...} (through
// `answer`): the picture's at once, the display's after the painter's next
// draw when areas wait for one.
'use strict';

// makeCanvas(width, height) gives a canvas for the picture; nextFrame(draw)
// calls draw at the next display frame, or is null to draw at once;
// answer(reading) takes what a reading found.
function makeScreenPainter(makeCanvas, nextFrame, answer) {
  // Past this many areas waiting (a page whose frames do not come, as when
  // it is hidden) the whole picture is drawn instead.
  const kMostAreasWaiting = 256;

  const picture = makeCanvas(1, 1);
  const pictureContext = picture.getContext('2d', { willReadFrequently: true });
  let pictureShown = false;  // a first picture came
  let display = null;
  let displayContext = null;
  let displayPixels = { width: 1, height: 1 };
  let drawPending = false;  // a display frame is asked for
  let wholePending = false;
  let changedAreas = [];  // of the picture, since the last draw
  const displayReadings = [];  // the readings of the display waiting for the next draw
  // What a test reads beside the pixels: the display frames the painter
  // asked for and the pictures it was handed.
  const counts = { framesAsked: 0, pictures: 0 };

  // The canvas's pixels: the picture enlarged by whole numbers to fit the
  // display's pixels; true when they changed (a new canvas size clears it).
  function sizeCanvas(canvas) {
    const xTimes = Math.max(1, Math.floor(displayPixels.width / picture.width));
    const yTimes = Math.max(1, Math.floor(displayPixels.height / picture.height));
    if (canvas.width === picture.width * xTimes && canvas.height === picture.height * yTimes) return false;
    canvas.width = picture.width * xTimes;
    canvas.height = picture.height * yTimes;
    return true;
  }

  function drawWholeOn(canvas, context) {
    sizeCanvas(canvas);
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  // Everything drawn again (a new size of the canvas or of the picture).
  function drawWhole() {
    wholePending = false;
    changedAreas = [];
    if (!pictureShown || display === null) return;
    drawWholeOn(display, displayContext);
  }

  // What changed since the last display frame, and only that.
  function drawChanged() {
    drawPending = false;
    if (display === null) return;
    if (wholePending || sizeCanvas(display)) {
      drawWhole();
    } else {
      const xTimes = display.width / picture.width;
      const yTimes = display.height / picture.height;
      displayContext.imageSmoothingEnabled = false;
      for (const area of changedAreas) {
        displayContext.drawImage(picture, area.x, area.y, area.width, area.height,
          area.x * xTimes, area.y * yTimes, area.width * xTimes, area.height * yTimes);
      }
      changedAreas = [];
    }
    for (const reading of displayReadings.splice(0)) answer(readDisplay(reading));
  }

  function askToDraw() {
    if (drawPending) return;
    if (nextFrame === null) {
      drawChanged();
      return;
    }
    drawPending = true;
    counts.framesAsked += 1;
    nextFrame(drawChanged);
  }

  // The game's areas onto the picture, drawn on the display at the next frame.
  function takeAreas(width, height, areas, pixels) {
    counts.pictures += 1;
    if (picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
      wholePending = true;
    }
    pictureShown = true;
    let at = 0;
    for (const area of areas) {
      const bytes = area.width * area.height * 4;
      const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset + at, bytes);
      pictureContext.putImageData(new ImageData(rgba, area.width, area.height), area.x, area.y);
      at += bytes;
      if (!wholePending) changedAreas.push({ x: area.x, y: area.y, width: area.width, height: area.height });
    }
    if (changedAreas.length > kMostAreasWaiting) wholePending = true;
    askToDraw();
  }

  function pixelsOf(canvas, context) {
    return context.getImageData(0, 0, canvas.width, canvas.height).data;
  }

  function readPicture(reading) {
    const rgba = pixelsOf(picture, pictureContext);
    return { kind: 'reading', reading, width: picture.width, height: picture.height, rgba, transfer: [rgba.buffer] };
  }

  // The display as drawn, beside the same display drawn whole at once from the picture.
  function readDisplay(reading) {
    if (display === null) return { kind: 'reading', reading, width: 0, height: 0, shown: null, whole: null, ...counts, transfer: [] };
    const shown = pixelsOf(display, displayContext);
    const scratch = makeCanvas(display.width, display.height);
    const scratchContext = scratch.getContext('2d');
    if (pictureShown) drawWholeOn(scratch, scratchContext);
    const whole = pixelsOf(scratch, scratchContext);
    return { kind: 'reading', reading, width: display.width, height: display.height, shown, whole, ...counts,
      transfer: [shown.buffer, whole.buffer] };
  }

  function handle(message) {
    switch (message.kind) {
      case 'display':
        display = message.canvas;
        displayContext = display.getContext('2d');
        drawWhole();
        break;
      case 'size':
        displayPixels = { width: Math.max(1, message.width), height: Math.max(1, message.height) };
        drawWhole();
        break;
      case 'areas':
        takeAreas(message.width, message.height, message.areas, message.pixels);
        break;
      case 'read':
        if (message.what === 'picture') answer(readPicture(message.reading));
        else if (drawPending) displayReadings.push(message.reading);
        else answer(readDisplay(message.reading));
        break;
      default:
        throw new Error('the screen painter has no message ' + message.kind);
    }
  }

  return { handle };
}

// In a worker: the page's messages, and a first one that says the worker runs.
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  const displayFrames = typeof self.requestAnimationFrame === 'function';
  // Without display frames in the worker the picture is drawn at once: the
  // browser shows a worker's canvas at the worker's next frame anyway.
  const painter = makeScreenPainter((width, height) => new OffscreenCanvas(width, height),
    displayFrames ? (draw) => self.requestAnimationFrame(draw) : null,
    (reading) => self.postMessage(reading, reading.transfer));
  self.onmessage = (event) => painter.handle(event.data);
  self.postMessage({ kind: 'ready', displayFrames });
}
