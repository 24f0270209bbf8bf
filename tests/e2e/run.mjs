// Runs the test files of this folder (or the files named) and writes the TAP report, as
// `node --test --test-reporter=tap` does, but at least two files at a time.
//
// The runner's own default is one file fewer than the cores: one at a time on two cores. Most of a
// file's time is its program's waiting (timers, the web process, the simulated devices), so a second
// file fills it: on two cores the whole suite took a third less time. Every program has an X server
// and folders of its own, so files do not meet. `--test-concurrency` would say the same from Node 20.10
// on; Debian 12 has Node 18.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { run } from 'node:test';
import { tap } from 'node:test/reporters';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const named = process.argv.slice(2);
const files =
  named.length > 0
    ? named.map((f) => path.resolve(f))
    : fs
        .readdirSync(here)
        .filter((f) => f.endsWith('.test.mjs'))
        .sort()
        .map((f) => path.join(here, f));

run({ files, concurrency: Math.max(2, os.availableParallelism() - 1) })
  .on('test:fail', (event) => {
    if (!event.todo) process.exitCode = 1;
  })
  .compose(tap)
  .pipe(process.stdout);
