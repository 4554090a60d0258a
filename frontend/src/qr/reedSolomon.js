// Reed–Solomon error-correction codewords over GF(256) with the polynomial 0x11D.

const FIELD_SIZE = 256;
const PRIMITIVE = 0x11d;

function buildTables() {
  const exp = new Uint8Array(FIELD_SIZE * 2);
  const log = new Uint8Array(FIELD_SIZE);
  let value = 1;
  for (let i = 0; i < FIELD_SIZE - 1; i += 1) {
    exp[i] = value;
    log[value] = i;
    value <<= 1;
    if (value & FIELD_SIZE) value ^= PRIMITIVE;
  }
  // The doubled table spares a modulo in multiply.
  for (let i = FIELD_SIZE - 1; i < exp.length; i += 1) exp[i] = exp[i - (FIELD_SIZE - 1)];
  return { exp, log };
}

const { exp: EXP, log: LOG } = buildTables();

export function gfMultiply(a, b) {
  if (a === 0 || b === 0) return 0;
  return EXP[LOG[a] + LOG[b]];
}

// Coefficients of ∏ (x − α^i) for i = 0 … degree − 1, highest power first (the leading 1 included).
export function generatorPolynomial(degree) {
  let poly = [1];
  for (let i = 0; i < degree; i += 1) {
    const next = new Array(poly.length + 1).fill(0);
    poly.forEach((coefficient, j) => {
      next[j] ^= coefficient;
      next[j + 1] ^= gfMultiply(coefficient, EXP[i]);
    });
    poly = next;
  }
  return poly;
}

// The remainder of data × x^ecCount divided by the generator: the block's EC codewords.
export function errorCorrectionCodewords(data, ecCount) {
  const generator = generatorPolynomial(ecCount);
  const remainder = new Array(ecCount).fill(0);
  for (const byte of data) {
    const factor = byte ^ remainder[0];
    remainder.shift();
    remainder.push(0);
    for (let j = 0; j < ecCount; j += 1) remainder[j] ^= gfMultiply(generator[j + 1], factor);
  }
  return remainder;
}
