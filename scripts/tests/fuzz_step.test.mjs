// The fuzz step of the test script (scripts/fuzz.sh) on small targets of its own: it fails when there
// is nothing to fuzz, and a target that fails fails the step with its whole report, the input kept
// in the crash folder rather than in the folder the step runs in.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const script = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'fuzz.sh');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brinvex-fuzz-step-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

const sources = {
  // Takes every input.
  passing_fuzz: 'int LLVMFuzzerTestOneInput(const unsigned char *d, unsigned long n) { (void)d; (void)n; return 0; }',
  // Reads past its buffer on an input that starts with 'x', which its seed does.
  crashing_fuzz: `#include <stdlib.h>
    int LLVMFuzzerTestOneInput(const unsigned char *d, unsigned long n) {
      if (n == 0 || d[0] != 'x') return 0;
      volatile char *p = malloc(4);
      int c = p[4 + (int)n];
      free((void *)p);
      return c;
    }`,
};

/** A folder with the named targets built, their seeds and an empty crash folder. */
function targets(names) {
  const dir = fs.mkdtempSync(path.join(work, 'targets-'));
  for (const name of names) {
    const source = path.join(dir, `${name}.c`);
    fs.writeFileSync(source, sources[name]);
    execFileSync('clang', ['-g', '-fsanitize=fuzzer,address', source, '-o', path.join(dir, name)]);
    fs.rmSync(source);
  }
  const seeds = path.join(dir, 'seeds');
  fs.mkdirSync(path.join(seeds, 'crashing_fuzz'), { recursive: true });
  fs.writeFileSync(path.join(seeds, 'crashing_fuzz', 'x'), 'x');
  return { dir, seeds, crashes: path.join(dir, 'crashes') };
}

function fuzz({ dir, seeds, crashes }) {
  const cwd = fs.mkdtempSync(path.join(work, 'cwd-'));
  const run = spawnSync('bash', [script, dir, '2', seeds, crashes], { cwd, encoding: 'utf8', timeout: 120000 });
  return { status: run.status, out: run.stdout + run.stderr, leftInCwd: fs.readdirSync(cwd) };
}

describe('the fuzz step', () => {
  it('fails when there is no target to run', () => {
    const { status, out } = fuzz(targets([]));
    assert.equal(status, 1, out);
    assert.match(out, /no fuzz target in /);
  });

  it('passes when every target passes', () => {
    const { status, out } = fuzz(targets(['passing_fuzz']));
    assert.equal(status, 0, out);
    assert.match(out, /fuzzing passing_fuzz for 2s/);
  });

  it('fails for a failing target, printing its whole report and keeping its input in the crash folder', () => {
    const t = targets(['crashing_fuzz', 'passing_fuzz']);
    const { status, out, leftInCwd } = fuzz(t);
    assert.equal(status, 1, out);
    // The report from its first line to its last, and the other target still ran.
    assert.match(out, /ERROR: AddressSanitizer: heap-buffer-overflow/);
    assert.match(out, /SUMMARY: AddressSanitizer: heap-buffer-overflow/);
    assert.match(out, /crashing_fuzz failed/);
    assert.match(out, /fuzzing passing_fuzz/);
    const kept = fs.readdirSync(t.crashes);
    assert.equal(kept.length, 1, out);
    assert.match(kept[0], /^crashing_fuzz-crash-/);
    assert.equal(fs.readFileSync(path.join(t.crashes, kept[0]), 'utf8'), 'x');
    assert.deepEqual(leftInCwd, []);
  });
});
