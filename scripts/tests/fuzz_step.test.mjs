// The fuzz step of the test script (scripts/fuzz.sh) on small targets of its own: it fails when there
// is nothing to fuzz, shares its time evenly among the targets, starts each from its seeds, and a
// target that fails fails the step with its whole report, the input kept in the crash folder (which
// holds only this run's inputs) rather than in the folder the step runs in.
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

// The one input the crashing target fails on. It compares a hash of its input, which libFuzzer's
// comparison hints cannot lead to: only a step that passes the seeds finds it.
const seed = 'only the seed holds this input: 5f0c8e27a1d94b36';

const sources = {
  // Takes every input.
  passing_fuzz: 'int LLVMFuzzerTestOneInput(const unsigned char *d, unsigned long n) { (void)d; (void)n; return 0; }',
  // Reads past its buffer on its seed alone.
  crashing_fuzz: `#include <stdlib.h>
    static unsigned long long fnv1a(const unsigned char *d, unsigned long n) {
      unsigned long long h = 14695981039346656037ull;
      for (unsigned long i = 0; i < n; ++i) h = (h ^ d[i]) * 1099511628211ull;
      return h;
    }
    int LLVMFuzzerTestOneInput(const unsigned char *d, unsigned long n) {
      static const char seed[] = ${JSON.stringify(seed)};
      if (fnv1a(d, n) != fnv1a((const unsigned char *)seed, sizeof seed - 1)) return 0;
      volatile char *p = malloc(4);
      int c = p[4 + (int)n];
      free((void *)p);
      return c;
    }`,
};

/** A folder with the named targets built, their seeds and a crash folder left from a run before. */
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
  fs.writeFileSync(path.join(seeds, 'crashing_fuzz', 'seed'), seed);
  const crashes = path.join(dir, 'crashes');
  fs.mkdirSync(crashes);
  fs.writeFileSync(path.join(crashes, 'crashing_fuzz-crash-stale'), 'from a run before');
  return { dir, seeds, crashes };
}

/** A folder of stand-in targets, each writing its name and the seconds it was given to one file. */
function standIns(names) {
  const dir = fs.mkdtempSync(path.join(work, 'stand-ins-'));
  const record = path.join(dir, 'record');
  for (const name of names) {
    fs.writeFileSync(path.join(dir, name), `#!/usr/bin/env bash
for a; do [[ $a == -max_total_time=* ]] && echo "$(basename "$0") \${a#*=}" >>${JSON.stringify(record)}; done; true
`, { mode: 0o755 });
  }
  const recorded = () => fs.readFileSync(record, 'utf8').trim().split('\n');
  return { dir, seeds: path.join(dir, 'seeds'), crashes: path.join(dir, 'crashes'), recorded };
}

function fuzz({ dir, seeds, crashes }, seconds = 2) {
  const cwd = fs.mkdtempSync(path.join(work, 'cwd-'));
  const run = spawnSync('bash', [script, dir, String(seconds), seeds, crashes], { cwd, encoding: 'utf8', timeout: 120000 });
  return { status: run.status, out: run.stdout + run.stderr, leftInCwd: fs.readdirSync(cwd) };
}

describe('the fuzz step', () => {
  it('fails when there is no target to run', () => {
    const { status, out } = fuzz(targets([]));
    assert.equal(status, 1, out);
    assert.match(out, /no fuzz target in /);
  });

  it('passes when every target passes, emptying the crash folder', () => {
    const t = targets(['passing_fuzz']);
    const { status, out } = fuzz(t);
    assert.equal(status, 0, out);
    assert.match(out, /fuzzing passing_fuzz for 2s/);
    assert.deepEqual(fs.readdirSync(t.crashes), []);
  });

  // The time in all, the targets, and the seconds each target is given: an even share, at least one.
  const shares = [
    { name: 'an even share, rounded down', seconds: 7, targets: ['a_fuzz', 'b_fuzz', 'c_fuzz'], each: 2 },
    { name: 'at least a second', seconds: 1, targets: ['a_fuzz', 'b_fuzz'], each: 1 },
  ];
  for (const c of shares) {
    it(`gives each target ${c.name}`, () => {
      const t = standIns(c.targets);
      const { status, out } = fuzz(t, c.seconds);
      assert.equal(status, 0, out);
      assert.deepEqual(t.recorded(), c.targets.map((name) => `${name} ${c.each}`), out);
      for (const name of c.targets) assert.match(out, new RegExp(`fuzzing ${name} for ${c.each}s`));
    });
  }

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
    assert.equal(kept.length, 1, `${kept}\n${out}`);
    assert.match(kept[0], /^crashing_fuzz-crash-[0-9a-f]+$/);
    assert.equal(fs.readFileSync(path.join(t.crashes, kept[0]), 'utf8'), seed);
    assert.deepEqual(leftInCwd, []);
  });
});
