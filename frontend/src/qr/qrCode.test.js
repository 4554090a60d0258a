import jsQR from "jsqr";
import QRCode from "qrcode";
import { describe, expect, it } from "vitest";
import { qrDataCodewords, qrMatrix, qrSvgDataUrl } from "./qrCode.js";
import { errorCorrectionCodewords } from "./reedSolomon.js";

const SCALE = 4;
const QUIET = 4;

function toPixels({ size, modules }) {
  const side = (size + 2 * QUIET) * SCALE;
  const pixels = new Uint8ClampedArray(side * side * 4).fill(255);
  modules.forEach((row, y) =>
    row.forEach((dark, x) => {
      if (!dark) return;
      for (let py = 0; py < SCALE; py += 1) {
        for (let px = 0; px < SCALE; px += 1) {
          const offset = (((y + QUIET) * SCALE + py) * side + (x + QUIET) * SCALE + px) * 4;
          pixels.fill(0, offset, offset + 3);
        }
      }
    }),
  );
  return { pixels, side };
}

function decode(matrix) {
  const { pixels, side } = toPixels(matrix);
  return jsQR(pixels, side, side, { inversionAttempts: "dontInvert" });
}

function oracleRows(text, version) {
  const symbol = QRCode.create([{ data: text, mode: "byte" }], {
    errorCorrectionLevel: "L",
    maskPattern: 0,
    version,
  });
  const { size } = symbol.modules;
  return Array.from({ length: size }, (_, row) =>
    Array.from({ length: size }, (_, column) => Boolean(symbol.modules.get(row, column))),
  );
}

const ascii = (n) => "x".repeat(n);
const shareUrl = (n) => {
  const base = "http://192.168.1.23:38417/s/";
  return base + "a".repeat(n - base.length);
};

describe("qrMatrix", () => {
  const cases = [
    { name: "one byte", text: "A", version: 1 },
    { name: "17 bytes, the most version 1 holds", text: ascii(17), version: 1 },
    { name: "18 bytes", text: ascii(18), version: 2 },
    { name: "a share address", text: "http://192.168.1.23:38417/s/5f0c9a2b", version: 3 },
    { name: "UTF-8 Chinese text", text: "局域网推送壁纸到手机", version: 2 },
    { name: "characters outside the basic plane", text: "壁纸 🌌 ✨ 🌙", version: 2 },
    { name: "60 bytes", text: ascii(60), version: 4 },
    { name: "100 bytes", text: ascii(100), version: 5 },
    { name: "134 bytes, the most version 6 holds", text: shareUrl(134), version: 6 },
  ];

  for (const { name, text, version } of cases) {
    it(`encodes ${name} as version ${version} that a decoder reads back`, () => {
      const matrix = qrMatrix(text);
      expect(matrix.version).toBe(version);
      expect(matrix.size).toBe(17 + 4 * version);
      expect(matrix.modules).toHaveLength(matrix.size);
      matrix.modules.forEach((row) => expect(row).toHaveLength(matrix.size));

      const decoded = decode(matrix);
      expect(decoded).not.toBeNull();
      expect(decoded.version).toBe(version);
      expect(decoded.chunks.map((chunk) => chunk.type)).toEqual(["byte"]);
      expect(decoded.binaryData).toEqual([...new TextEncoder().encode(text)]);
      expect(decoded.data).toBe(text);
    });

    it(`matches a reference encoder module for module: ${name}`, () => {
      expect(qrMatrix(text).modules).toEqual(oracleRows(text, version));
    });
  }

  it("refuses a 135-byte text", () => {
    expect(() => qrMatrix(shareUrl(135))).toThrow(new Error("QR payload exceeds supported length (134 bytes)"));
  });

  it("counts UTF-8 bytes, not characters, against the limit", () => {
    // 45 three-byte characters are 135 bytes.
    expect(() => qrMatrix("字".repeat(45))).toThrow("QR payload exceeds supported length (134 bytes)");
    expect(qrMatrix("字".repeat(44)).version).toBe(6);
  });

  it("marks the dark module and writes the level-L, mask-0 format word in both copies", () => {
    const { size, modules } = qrMatrix("format");
    expect(modules[size - 8][8]).toBe(true);
    const bits = (cells) => cells.reduce((word, [row, column], i) => word | (Number(modules[row][column]) << i), 0);
    const firstCopy = [0, 1, 2, 3, 4, 5, 7, 8].map((row) => [row, 8]).concat([7, 5, 4, 3, 2, 1, 0].map((c) => [8, c]));
    const secondCopy = Array.from({ length: 8 }, (_, i) => [8, size - 1 - i]).concat(
      Array.from({ length: 7 }, (_, i) => [size - 7 + i, 8]),
    );
    expect(bits(firstCopy)).toBe(0x77c4);
    expect(bits(secondCopy)).toBe(0x77c4);
  });
});

describe("qrDataCodewords", () => {
  it("writes byte mode, the count, the bytes and a four-bit terminator, then alternates pad bytes from 236", () => {
    const { version, codewords } = qrDataCodewords("AB");
    expect(version).toBe(1);
    // 0100 | 00000010 | 01000001 | 01000010 | 0000, then pads.
    expect(codewords.slice(0, 4)).toEqual([0x40, 0x24, 0x14, 0x20]);
    expect(codewords.slice(4)).toEqual(Array.from({ length: 15 }, (_, i) => (i % 2 === 0 ? 236 : 17)));
  });

  it("fills version 1 exactly with 17 bytes, leaving no room for a terminator or pads", () => {
    const { codewords } = qrDataCodewords(ascii(17));
    expect(codewords).toHaveLength(19);
    expect(codewords.at(-1)).toBe(0x80);
  });

  it("fills the version-6 capacity of 136 codewords", () => {
    expect(qrDataCodewords(shareUrl(134)).codewords).toHaveLength(136);
    expect(qrDataCodewords(ascii(131)).codewords.slice(133)).toEqual([236, 17, 236]);
  });
});

describe("errorCorrectionCodewords", () => {
  it("gives the textbook EC codewords of a version-1-M block", () => {
    // "01234567" in numeric mode at level M, from the standard's worked example.
    const data = [16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17];
    expect(errorCorrectionCodewords(data, 10)).toEqual([165, 36, 212, 193, 237, 54, 199, 135, 44, 85]);
  });
});

describe("qrSvgDataUrl", () => {
  function parse(url) {
    const prefix = "data:image/svg+xml;utf8,";
    expect(url.startsWith(prefix)).toBe(true);
    const encoded = url.slice(prefix.length);
    expect(encoded).not.toMatch(/[<>"# ]/);
    return new DOMParser().parseFromString(decodeURIComponent(encoded), "image/svg+xml").documentElement;
  }

  it("draws every dark module as a unit square offset by the quiet zone over a white box", () => {
    const text = "http://192.168.1.23:38417/s/tok";
    const { size, modules } = qrMatrix(text);
    const svg = parse(qrSvgDataUrl(text));
    const box = size + 6;
    expect(svg.tagName).toBe("svg");
    expect(svg.getAttribute("viewBox")).toBe(`0 0 ${box} ${box}`);
    expect(svg.getAttribute("shape-rendering")).toBe("crispEdges");

    const background = svg.querySelector(":scope > rect");
    expect(background.getAttribute("fill")).toBe("#ffffff");
    expect([background.getAttribute("width"), background.getAttribute("height")]).toEqual([`${box}`, `${box}`]);

    const group = svg.querySelector(":scope > g");
    expect(group.getAttribute("fill")).toBe("#0f172a");
    const drawn = emptyRows(size);
    for (const cell of group.querySelectorAll("rect")) {
      expect([cell.getAttribute("width"), cell.getAttribute("height")]).toEqual(["1", "1"]);
      drawn[Number(cell.getAttribute("y")) - 3][Number(cell.getAttribute("x")) - 3] = true;
    }
    expect(drawn).toEqual(modules);
  });

  it("takes another quiet zone", () => {
    const { size } = qrMatrix("q");
    const svg = parse(qrSvgDataUrl("q", 5));
    expect(svg.getAttribute("viewBox")).toBe(`0 0 ${size + 10} ${size + 10}`);
    const xs = [...svg.querySelectorAll("g rect")].map((cell) => Number(cell.getAttribute("x")));
    expect(Math.min(...xs)).toBe(5);
    expect(Math.max(...xs)).toBe(size + 4);
  });

  it("passes the length error on", () => {
    expect(() => qrSvgDataUrl(shareUrl(135))).toThrow("QR payload exceeds supported length (134 bytes)");
  });
});

function emptyRows(size) {
  return Array.from({ length: size }, () => new Array(size).fill(false));
}
