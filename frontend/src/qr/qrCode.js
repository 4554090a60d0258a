// QR Code symbols for short texts: byte mode, error-correction level L, versions 1 to 6, mask 0.
//
// qrMatrix(text) gives { version, size, modules }, where modules[row][column] is true for a dark module.

import { errorCorrectionCodewords } from "./reedSolomon.js";

const VERSIONS = [
  { version: 1, dataCodewords: 19, ecPerBlock: 7, blocks: 1, alignment: null },
  { version: 2, dataCodewords: 34, ecPerBlock: 10, blocks: 1, alignment: 18 },
  { version: 3, dataCodewords: 55, ecPerBlock: 15, blocks: 1, alignment: 22 },
  { version: 4, dataCodewords: 80, ecPerBlock: 20, blocks: 1, alignment: 26 },
  { version: 5, dataCodewords: 108, ecPerBlock: 26, blocks: 1, alignment: 30 },
  { version: 6, dataCodewords: 136, ecPerBlock: 18, blocks: 2, alignment: 34 },
];

// Mode indicator and the 8-bit byte count take two codewords.
const HEADER_CODEWORDS = 2;
const MAX_PAYLOAD = VERSIONS.at(-1).dataCodewords - HEADER_CODEWORDS;
const BYTE_MODE = 0b0100;
const PAD_BYTES = [236, 17];
// Level L, mask 0, BCH-coded and masked.
const FORMAT_WORD = 0x77c4;
const FORMAT_BITS = 15;

function chooseVersion(byteCount) {
  const spec = VERSIONS.find((v) => v.dataCodewords >= byteCount + HEADER_CODEWORDS);
  if (!spec) throw new Error(`QR payload exceeds supported length (${MAX_PAYLOAD} bytes)`);
  return spec;
}

function bitWriter() {
  const bits = [];
  return {
    bits,
    put(value, length) {
      for (let i = length - 1; i >= 0; i -= 1) bits.push((value >>> i) & 1);
    },
  };
}

function packBytes(bits) {
  const bytes = [];
  for (let i = 0; i < bits.length; i += 8) bytes.push(bits.slice(i, i + 8).reduce((byte, bit) => (byte << 1) | bit, 0));
  return bytes;
}

// The data codewords of a text: header, bytes, terminator, byte alignment and pad bytes.
export function qrDataCodewords(text) {
  const payload = new TextEncoder().encode(String(text));
  const spec = chooseVersion(payload.length);
  const capacityBits = spec.dataCodewords * 8;
  const writer = bitWriter();
  writer.put(BYTE_MODE, 4);
  writer.put(payload.length, 8);
  payload.forEach((byte) => writer.put(byte, 8));
  writer.put(0, Math.min(4, capacityBits - writer.bits.length));
  writer.put(0, (8 - (writer.bits.length % 8)) % 8);
  const codewords = packBytes(writer.bits);
  for (let i = 0; codewords.length < spec.dataCodewords; i += 1) codewords.push(PAD_BYTES[i % 2]);
  return { version: spec.version, codewords };
}

function interleave(blocks) {
  const longest = Math.max(...blocks.map((block) => block.length));
  const out = [];
  for (let i = 0; i < longest; i += 1) blocks.forEach((block) => i < block.length && out.push(block[i]));
  return out;
}

function finalCodewords(spec, data) {
  const blockLength = data.length / spec.blocks;
  const dataBlocks = Array.from({ length: spec.blocks }, (_, b) => data.slice(b * blockLength, (b + 1) * blockLength));
  const ecBlocks = dataBlocks.map((block) => errorCorrectionCodewords(block, spec.ecPerBlock));
  return [...interleave(dataBlocks), ...interleave(ecBlocks)];
}

function emptyGrid(size) {
  return Array.from({ length: size }, () => new Array(size).fill(false));
}

function symbolGrids(size) {
  const dark = emptyGrid(size);
  const reserved = emptyGrid(size);
  const set = (row, column, isDark) => {
    if (row < 0 || column < 0 || row >= size || column >= size) return;
    dark[row][column] = isDark;
    reserved[row][column] = true;
  };
  return { dark, reserved, set };
}

function drawTiming(set, size) {
  for (let i = 0; i < size; i += 1) {
    set(6, i, i % 2 === 0);
    set(i, 6, i % 2 === 0);
  }
}

// A finder centred at (row, column), with its light separator ring.
function drawFinder(set, row, column) {
  for (let dy = -4; dy <= 4; dy += 1) {
    for (let dx = -4; dx <= 4; dx += 1) {
      const ring = Math.max(Math.abs(dx), Math.abs(dy));
      set(row + dy, column + dx, ring !== 2 && ring !== 4);
    }
  }
}

function drawAlignment(set, centre) {
  for (let dy = -2; dy <= 2; dy += 1) {
    for (let dx = -2; dx <= 2; dx += 1) set(centre + dy, centre + dx, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
  }
}

// Both copies of the format word; bit 0 is the least significant.
function drawFormat(set, size) {
  const bit = (i) => ((FORMAT_WORD >>> i) & 1) === 1;
  for (let i = 0; i <= 5; i += 1) set(i, 8, bit(i));
  set(7, 8, bit(6));
  set(8, 8, bit(7));
  set(8, 7, bit(8));
  for (let i = 9; i < FORMAT_BITS; i += 1) set(8, 14 - i, bit(i));
  for (let i = 0; i < 8; i += 1) set(8, size - 1 - i, bit(i));
  for (let i = 8; i < FORMAT_BITS; i += 1) set(size - 15 + i, 8, bit(i));
  set(size - 8, 8, true);
}

// The two-column zigzag from the bottom-right corner, with mask 0 applied to every data module.
function placeData(grids, size, codewords) {
  const { dark, reserved } = grids;
  const bitAt = (index) => index < codewords.length * 8 && ((codewords[index >>> 3] >>> (7 - (index & 7))) & 1) === 1;
  let index = 0;
  for (let right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    const upward = ((right + 1) & 2) === 0;
    for (let step = 0; step < size; step += 1) {
      const row = upward ? size - 1 - step : step;
      for (const column of [right, right - 1]) {
        if (reserved[row][column]) continue;
        dark[row][column] = bitAt(index) !== ((row + column) % 2 === 0);
        index += 1;
      }
    }
  }
}

export function qrMatrix(text) {
  const { version, codewords } = qrDataCodewords(text);
  const spec = VERSIONS[version - 1];
  const size = 17 + 4 * version;
  const grids = symbolGrids(size);
  drawTiming(grids.set, size);
  drawFinder(grids.set, 3, 3);
  drawFinder(grids.set, 3, size - 4);
  drawFinder(grids.set, size - 4, 3);
  if (spec.alignment) drawAlignment(grids.set, spec.alignment);
  drawFormat(grids.set, size);
  placeData(grids, size, finalCodewords(spec, codewords));
  return { version, size, modules: grids.dark };
}

export function qrSvgDataUrl(text, quietZone = 3) {
  const { size, modules } = qrMatrix(text);
  const box = size + 2 * quietZone;
  const cells = [];
  modules.forEach((row, y) =>
    row.forEach((isDark, x) => {
      if (isDark) cells.push(`<rect x="${x + quietZone}" y="${y + quietZone}" width="1" height="1"/>`);
    }),
  );
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${box} ${box}" shape-rendering="crispEdges">` +
    `<rect x="0" y="0" width="${box}" height="${box}" fill="#ffffff"/>` +
    `<g fill="#0f172a">${cells.join("")}</g></svg>`;
  return `data:image/svg+xml;utf8,${encodeURIComponent(svg)}`;
}
