// The browser big-number library (break_infinity.js) on the values bench/money_vs_js_bench.cpp
// gives the game's money type, drawn with the same generator (SplitMix64). Prints one JSON object:
// nanoseconds per operation (the median of the runs) by benchmark name, as the C++ side names
// them. Run by bench/money_vs_js.sh:
//   node bench/money_vs_js.mjs <node_modules folder holding break_infinity.js> [runs]
import { createRequire } from 'node:module';
import path from 'node:path';

const modules = process.argv[2];
const runs = Number(process.argv[3] ?? 9);
const require = createRequire(path.join(path.resolve(modules), 'noop.js'));
const Decimal = require('break_infinity.js');

const PAIRS = 16384;
const MASK = (1n << 64n) - 1n;

function splitMix(seed) {
  let state = BigInt(seed);
  return () => {
    state = (state + 0x9e3779b97f4a7c15n) & MASK;
    let z = state;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & MASK;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & MASK;
    return z ^ (z >> 31n);
  };
}

function drawAmount(next, family) {
  const r = next();
  let mantissa = 1 + Number(r % 9000000n) / 1e6;
  if (family === 'wide') {
    return [mantissa, Number((r >> 32n) % 301n)];
  }
  let exponent = Number((r >> 32n) % 13n);
  const kind = Number((r >> 48n) % 16n);
  if (kind === 0) {
    exponent += 13 + Number((r >> 40n) % 27n);
  } else if (kind === 1) {
    mantissa = Number((r >> 8n) % 1000n) / 1000;
    exponent = 0;
  }
  return [mantissa, exponent];
}

function drawPairs(family, aBelowB) {
  const next = splitMix(family === 'game' ? 1 : 2);
  const a = [];
  const b = [];
  for (let i = 0; i < PAIRS; ++i) {
    let x = drawAmount(next, family);
    let y = drawAmount(next, family);
    if (aBelowB && (x[1] > y[1] || (x[1] === y[1] && x[0] >= y[0]))) {
      [x, y] = [y, x];
    }
    a.push(Decimal.fromMantissaExponent(x[0], x[1]));
    b.push(Decimal.fromMantissaExponent(y[0], y[1]));
  }
  return { a, b };
}

function drawTexts() {
  const next = splitMix(3);
  const texts = [];
  for (let i = 0; i < PAIRS; ++i) {
    const r = next();
    const digits = String(1n + (r % 1000000n));
    switch (Number((r >> 40n) % 4n)) {
      case 0:
        texts.push(digits);
        break;
      case 1:
        texts.push(`${digits.slice(0, 1)}.${digits.slice(1)}E${(r >> 20n) % 40n}`);
        break;
      case 2:
        texts.push(`${digits}E${(r >> 20n) % 12n}`);
        break;
      default:
        texts.push(`${digits}.${(r >> 24n) % 100n}`);
        break;
    }
  }
  return texts;
}

// The game's suffixes: none, K, M, B, T, then aa to zz.
const SUFFIXES = ['', 'K', 'M', 'B', 'T'];
for (let i = 0; i < 26; ++i) {
  for (let j = 0; j < 26; ++j) {
    SUFFIXES.push(String.fromCharCode(97 + i, 97 + j));
  }
}

function dropTrailingZeros(text) {
  if (text.indexOf('.') < 0) {
    return text;
  }
  let end = text.length;
  while (text.charCodeAt(end - 1) === 48) {
    --end;
  }
  if (text.charCodeAt(end - 1) === 46) {
    --end;
  }
  return text.slice(0, end);
}

// The money text as the game shows it ("1.23K", "12.3K", "123K"), from the library's number.
function format(d) {
  const e = d.exponent;
  const group = Math.trunc(e / 3);
  const rest = e % 3;
  let shown;
  if (rest === 1) {
    shown = dropTrailingZeros((d.mantissa * 10).toFixed(1));
  } else if (rest === 0) {
    shown = dropTrailingZeros(d.mantissa.toFixed(2));
  } else {
    shown = (d.mantissa * 100).toFixed(0).padStart(3, '0');
  }
  return shown + (SUFFIXES[group] ?? '');
}

let sink = 0;

// Nanoseconds per operation: the median of `runs` timed passes, each long enough to measure.
function measure(operation) {
  let repeat = 1;
  for (;;) {
    const start = process.hrtime.bigint();
    operation(repeat);
    const took = Number(process.hrtime.bigint() - start);
    if (took > 2e7) {
      break;
    }
    repeat *= 2;
  }
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const start = process.hrtime.bigint();
    operation(repeat);
    times.push(Number(process.hrtime.bigint() - start) / (repeat * PAIRS));
  }
  times.sort((x, y) => x - y);
  return times[Math.floor(times.length / 2)];
}

function pairwise(pairs, apply) {
  return (repeat) => {
    const { a, b } = pairs;
    for (let k = 0; k < repeat; ++k) {
      for (let i = 0; i < PAIRS; ++i) {
        sink += apply(a[i], b[i]);
      }
    }
  };
}

const results = {};
for (const family of ['game', 'wide']) {
  const pairs = drawPairs(family, false);
  const ordered = drawPairs(family, true);
  results[`BM_MoneyVsJsAdd/${family}`] = measure(pairwise(pairs, (x, y) => x.add(y).exponent));
  results[`BM_MoneyVsJsSub/${family}`] = measure(pairwise(pairs, (x, y) => x.sub(y).exponent));
  results[`BM_MoneyVsJsSubNegative/${family}`] =
      measure(pairwise(ordered, (x, y) => x.sub(y).exponent));
  results[`BM_MoneyVsJsMul/${family}`] = measure(pairwise(pairs, (x, y) => x.mul(y).exponent));
  results[`BM_MoneyVsJsDiv/${family}`] = measure(pairwise(pairs, (x, y) => x.div(y).exponent));
  results[`BM_MoneyVsJsCompare/${family}`] = measure(pairwise(pairs, (x, y) => x.cmp(y)));
  results[`BM_MoneyVsJsFormat/${family}`] = measure(pairwise(pairs, (x) => format(x).length));
}
const texts = drawTexts();
results['BM_MoneyVsJsParse/game'] = measure((repeat) => {
  for (let k = 0; k < repeat; ++k) {
    for (let i = 0; i < PAIRS; ++i) {
      sink += Decimal.fromString(texts[i]).exponent;
    }
  }
});
// Printed so the work cannot be left out; the shell script ignores it.
results.sink = sink;
console.log(JSON.stringify(results));
