// Compares two pictures pixel by pixel.
import { PNG } from "pngjs";

// How far apart two pictures of the same size are: the share of pixels whose colour differs by
// more than `threshold` levels in some channel, and the mean difference over all channels.
export function comparePictures(expectedPng, actualPng, { threshold = 40 } = {}) {
  const expected = PNG.sync.read(expectedPng);
  const actual = PNG.sync.read(actualPng);
  if (expected.width !== actual.width || expected.height !== actual.height) {
    return { sameSize: false,
             sizes: `${expected.width}x${expected.height} against ${actual.width}x${actual.height}` };
  }
  let far = 0;
  let total = 0;
  const pixels = expected.width * expected.height;
  for (let i = 0; i < pixels * 4; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const difference = Math.abs(expected.data[i + c] - actual.data[i + c]);
      total += difference;
      worst = Math.max(worst, difference);
    }
    if (worst > threshold) {
      ++far;
    }
  }
  return { sameSize: true, farShare: far / pixels, meanDifference: total / (pixels * 3) };
}

// A picture of where two pictures differ (red where a pixel is far off), for a failing test.
export function differencePicture(expectedPng, actualPng, { threshold = 40 } = {}) {
  const expected = PNG.sync.read(expectedPng);
  const actual = PNG.sync.read(actualPng);
  const out = new PNG({ width: expected.width, height: expected.height });
  for (let i = 0; i < expected.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      worst = Math.max(worst, Math.abs(expected.data[i + c] - actual.data[i + c]));
    }
    const grey = Math.round((expected.data[i] + expected.data[i + 1] + expected.data[i + 2]) / 12);
    out.data[i] = worst > threshold ? 255 : grey;
    out.data[i + 1] = worst > threshold ? 0 : grey;
    out.data[i + 2] = worst > threshold ? 0 : grey;
    out.data[i + 3] = 255;
  }
  return PNG.sync.write(out);
}
