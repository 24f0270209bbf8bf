// The window's web process ending under the page: the program loads the interface again, and a
// program whose page is lost does not hold up the run.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { demoBinary, launchOwned, processAlive, waitUntil, webProcessPids, withTimeout } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import { waitForDeviceNames } from './page.mjs';

/** The report of the failed test `name` in a TAP output: its line and what it says of the failure. */
function failureOf(out, name) {
  const lines = out.split('\n');
  const at = lines.findIndex((line) => line.trim() === `not ok 1 - ${name}`);
  if (at < 0) return '';
  const indent = lines[at].length - lines[at].trimStart().length;
  const end = lines.findIndex((line, i) => i > at && line.trim() !== '' && line.length - line.trimStart().length <= indent && !line.trim().startsWith('---'));
  return lines.slice(at, end < 0 ? undefined : end).join('\n');
}

const ENDED = /the web process of the window ended: it crashed; loading the interface again/;

describe('the web process of the window ending', () => {
  it('the log says so and the device list comes back', async () => {
    const sim = simulator();
    const app = await launchOwned({ binary: demoBinary, env: sim.env('4k'), keepAfterPageLoss: true });
    try {
      await waitForDeviceNames(app.driver, ['Brinvex']);
      const [web] = webProcessPids(app.pid);
      assert.ok(web, 'the window has a web process');
      // As a crash in the engine would; a SIGSEGV sent from outside is ignored by the engine's own handler.
      process.kill(web, 'SIGKILL');
      const log = path.join(app.dataHome, 'brinvex.configurator.v2', 'logs', 'logs.log');
      await waitUntil(() => ENDED.test(fs.readFileSync(log, 'utf8')), 'the line in the log');
      // The driver's session went with the page: a new one finds the interface again.
      await waitUntil(() => webProcessPids(app.pid).some((pid) => pid !== web), 'a new web process');
      await app.attachAgain();
      await waitForDeviceNames(app.driver, ['Brinvex']);
      assert.ok(processAlive(app.pid), 'the program goes on');
    } finally {
      await app.close();
    }
  });
});

describe('a program whose page is lost', () => {
  it('is ended by the harness, which fails that test at once with its own message and runs the next', async () => {
    const env = { ...process.env };
    delete env.NODE_TEST_CONTEXT; // a run of its own, not a part of this one
    const run = spawn(process.execPath, ['--test', '--test-reporter=tap', path.join('fixtures', 'page_lost.mjs')], {
      cwd: path.dirname(new URL(import.meta.url).pathname),
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    run.stdout.on('data', (d) => { out += d; });
    run.stderr.on('data', (d) => { out += d; });
    const code = await withTimeout(new Promise((r) => run.once('exit', r)), 120000, 'the run of the fixture').catch((e) => {
      run.kill('SIGKILL');
      throw new Error(`${e.message}:\n${out}`);
    });
    assert.equal(code, 1, out);
    // Each lost page fails its test with the guard's own message, and ends its program.
    for (const [test, pidLine] of [
      ['loses its page while the test waits on it', 'program pid'],
      ['loses its page while the test looks away', 'own pid'],
    ]) {
      const failure = failureOf(out, test);
      assert.match(failure, /the program's page is gone \(/, `${test}:\n${out}`);
      const pid = Number(new RegExp(`${pidLine} (\\d+)`).exec(out)?.[1]);
      assert.ok(pid > 0, out);
      assert.equal(processAlive(pid), false, `the program of "${test}" was ended`);
    }
    assert.match(out, /^\s*ok 1 - runs as usual/m, out);
    // The lost page failed its test long before the wait's own bound of ten minutes.
    const took = Number(/duration_ms: ([\d.]+)/.exec(failureOf(out, 'loses its page while the test waits on it'))?.[1]);
    assert.ok(took < 120000, out);
  });
});
