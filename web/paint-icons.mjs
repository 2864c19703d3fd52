// Paints the web app's icons at build time with the game's own art: runs pizza-tower.wasm in
// Node and writes each size as a PNG. Usage: node paint-icons.mjs WASM OUT_DIR SIZE...
import { readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { deflateSync, crc32 } from "node:zlib";
import { Wasi } from "./pizza-tower.js";

const [wasmPath, outDir, ...sizes] = process.argv.slice(2);
const wasi = new Wasi({});
const unused = () => { throw new Error("the icon painter uses no page services"); };
// Every page service the module imports; painting uses none of them.
const pizza = new Proxy({ zone_offset: () => 0 }, { get: (target, name) => target[name] ?? unused });
const { instance } = await WebAssembly.instantiate(readFileSync(wasmPath), { wasi_snapshot_preview1: wasi.imports(), pizza });
const exports = instance.exports;
wasi.memory = exports.memory;
exports._initialize();

const chunk = (type, data) => {
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const out = Buffer.alloc(body.length + 8);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), body.length + 4);
  return out;
};
// RGBA rows, each after a filter byte of 0 (none).
const png = (rgba, size) => {
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
};

mkdirSync(outDir, { recursive: true });
for (const size of sizes.map(Number)) {
  const ptr = exports.pt_icon(size);
  const rgba = Buffer.from(new Uint8Array(exports.memory.buffer, ptr, size * size * 4));
  writeFileSync(join(outDir, `icon-${size}.png`), png(rgba, size));
}
