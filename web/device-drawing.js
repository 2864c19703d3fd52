// Draws the module's frame with WebGL: its triangles over textures sent once, instead of a
// picture rasterized in the module and copied to the canvas every frame.
//
// The module's geometry (src/render/DrawGeometry.h): 20-byte vertices (x, y in the target's
// pixels from the top-left; straight RGBA bytes; u, v), batches of [texture, first, count]
// (texture -1: the colour alone), released texture ids and texture changes of eight int32
// each: [id, pixels, width, height, rowBegin, rowEnd, create, smooth], pixels premultiplied;
// create 2: the texture starts transparent (WebGL's textures made without data do) and only
// rows [rowBegin, rowEnd) are sent.

const VERTEX = `
attribute vec2 position;
attribute vec4 colour;
attribute vec2 texel;
uniform vec2 target;
varying vec4 tint;
varying vec2 uv;
void main() {
  gl_Position = vec4(position.x / target.x * 2.0 - 1.0, 1.0 - position.y / target.y * 2.0, 0.0, 1.0);
  tint = vec4(colour.rgb * colour.a, colour.a);
  uv = texel;
}`;
const FRAGMENT = `
precision mediump float;
uniform sampler2D picture;
varying vec4 tint;
varying vec2 uv;
void main() { gl_FragColor = texture2D(picture, uv) * tint; }`;

// What pt_geometry(part, field) answers, by field.
const VERTICES = 0, VERTEX_COUNT = 1, BATCHES = 2, BATCH_COUNT = 3, RELEASED = 4, RELEASED_COUNT = 5,
  CHANGES = 6, CHANGE_COUNT = 7, TARGET_W = 8, TARGET_H = 9;

export class DeviceDrawing {
  // Null when the page has no WebGL; the caller then shows the module's pixels. `exports`, the
  // module's, may be set later, before the first draw.
  static create(canvas, exports = null) {
    const gl = canvas.getContext("webgl", { alpha: false, antialias: false, depth: false, stencil: false,
      premultipliedAlpha: true, preserveDrawingBuffer: false });
    return gl ? new DeviceDrawing(gl, exports) : null;
  }

  constructor(gl, exports) {
    this.gl = gl;
    this.exports = exports;
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    const shaders = [shader(gl.VERTEX_SHADER, VERTEX), shader(gl.FRAGMENT_SHADER, FRAGMENT)];
    for (const s of shaders) gl.attachShader(program, s);
    gl.linkProgram(program);
    // Asked only after the link, whose answer needs both compiled anyway: each question waits
    // for the driver, and a failed link names the shader that did not compile.
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      const failed = shaders.find((s) => !gl.getShaderParameter(s, gl.COMPILE_STATUS));
      throw new Error(failed ? gl.getShaderInfoLog(failed) : gl.getProgramInfoLog(program));
    }
    gl.useProgram(program);
    this.target = gl.getUniformLocation(program, "target");
    this.attributes = ["position", "colour", "texel"].map((n) => gl.getAttribLocation(program, n));
    this.attributes.forEach((a) => gl.enableVertexAttribArray(a));
    this.buffer = gl.createBuffer();
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    // Rectangles sample this: one white texel.
    this.white = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, this.white);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
    this.textures = [new Map(), new Map()];
  }

  // The whole canvas in one colour (the letterbox around the game).
  clear(r, g, b) {
    const gl = this.gl;
    gl.disable(gl.SCISSOR_TEST);
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    gl.clearColor(r / 255, g / 255, b / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }

  // Part 0 (the game) or 1 (the banner strip) into the canvas rectangle x, y, w, h (device
  // pixels from the top-left), its own pixels scaled to it; `background` fills the rectangle first.
  draw(part, x, y, w, h, background = null) {
    const gl = this.gl, ex = this.exports;
    const info = (field) => ex.pt_geometry(part, field);
    const memory = ex.memory.buffer;
    const textures = this.textures[part];
    const released = new Int32Array(memory, info(RELEASED), info(RELEASED_COUNT));
    for (const id of released) { gl.deleteTexture(textures.get(id)); textures.delete(id); }
    const changes = new Int32Array(memory, info(CHANGES), info(CHANGE_COUNT) * 8);
    for (let i = 0; i < changes.length; i += 8) {
      const [id, pixels, tw, th, rowBegin, rowEnd, create, smooth] = changes.subarray(i, i + 8);
      let texture = textures.get(id);
      const fresh = create || !texture;
      if (fresh) {
        if (texture) gl.deleteTexture(texture);
        texture = gl.createTexture();
        textures.set(id, texture);
        gl.bindTexture(gl.TEXTURE_2D, texture);
        const filter = smooth ? gl.LINEAR : gl.NEAREST;
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, tw, th, 0, gl.RGBA, gl.UNSIGNED_BYTE,
          create === 2 ? null : new Uint8Array(memory, pixels, tw * th * 4));
      }
      if ((create === 2 || !fresh) && rowEnd > rowBegin) {
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, rowBegin, tw, rowEnd - rowBegin, gl.RGBA, gl.UNSIGNED_BYTE,
          new Uint8Array(memory, pixels + rowBegin * tw * 4, (rowEnd - rowBegin) * tw * 4));
      }
    }
    const tw = info(TARGET_W), th = info(TARGET_H);
    if (tw <= 0 || th <= 0 || w <= 0 || h <= 0) return;
    const bottom = gl.drawingBufferHeight - (y + h);
    gl.viewport(x, bottom, w, h);
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(x, bottom, w, h);
    if (background) {
      gl.clearColor(background[0] / 255, background[1] / 255, background[2] / 255, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    }
    gl.uniform2f(this.target, tw, th);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Uint8Array(memory, info(VERTICES), info(VERTEX_COUNT) * 20), gl.STREAM_DRAW);
    const [position, colour, texel] = this.attributes;
    gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 20, 0);
    gl.vertexAttribPointer(colour, 4, gl.UNSIGNED_BYTE, true, 20, 8);
    gl.vertexAttribPointer(texel, 2, gl.FLOAT, false, 20, 12);
    const batches = new Int32Array(memory, info(BATCHES), info(BATCH_COUNT) * 3);
    for (let i = 0; i < batches.length; i += 3) {
      const texture = batches[i] < 0 ? this.white : textures.get(batches[i]);
      if (!texture) continue;
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.drawArrays(gl.TRIANGLES, batches[i + 1], batches[i + 2]);
    }
  }

  // The canvas rectangle's pixels as drawn (read in the same task as the drawing), rows from the top.
  read(x, y, w, h) {
    const gl = this.gl;
    const out = new Uint8Array(w * h * 4);
    gl.readPixels(x, gl.drawingBufferHeight - (y + h), w, h, gl.RGBA, gl.UNSIGNED_BYTE, out);
    const flipped = new Uint8Array(out.length);
    for (let row = 0; row < h; row++) flipped.set(out.subarray((h - 1 - row) * w * 4, (h - row) * w * 4), row * w * 4);
    return flipped;
  }
}
