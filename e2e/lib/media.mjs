// Small media files made on the spot.
import { execFileSync } from "node:child_process";
import zlib from "node:zlib";

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An opaque red RGB PNG of the given size.
export function pngImage(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.from("ff0000".repeat(width), "hex")]);
  const pixels = zlib.deflateSync(Buffer.concat(Array(height).fill(row)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", pixels),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// A one-second H.264 clip made by ffmpeg.
export function h264Clip(path, width, height) {
  execFileSync("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i",
    `testsrc=size=${width}x${height}:rate=10`, "-t", "1", "-pix_fmt", "yuv420p",
    "-c:v", "libx264", `file:${path}`]);
}

// An H.264 clip of `seconds` made by ffmpeg: the moving test pattern on the left half, plain
// green (#00ff00) on the right half, so a picture of it can be told from other wallpapers.
export function markedH264Clip(path, { width = 320, height = 240, seconds = 4 } = {}) {
  execFileSync("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i",
    `testsrc=size=${width}x${height}:rate=25`, "-t", String(seconds),
    "-vf", `pad=${width * 2}:${height}:0:0:color=0x00ff00`, "-pix_fmt", "yuv420p",
    "-c:v", "libx264", "-movflags", "+faststart", `file:${path}`]);
}
