// The window's web process ending under the page: the program loads the interface again, ends through
// its fatal error when the page never comes up, and a program whose page is lost does not hold up the run.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
  WAIT_MS,
  demoBinary,
  launchOwned,
  processAlive,
  waitFor,
  waitUntil,
  webProcessPids,
  withTimeout,
} from './harness.mjs';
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

describe('a page whose web process ends again and again before it says it is ready', () => {
  it('is loaded again three times, then the program ends through its fatal error', async () => {
    // The 404 page never says it is ready by itself: the test decides when it does.
    const app = await launchOwned({ args: ['--page', 'no-such-page.html'], keepAfterPageLoss: true });
    const log = path.join(app.dataHome, 'brinvex.configurator.v2', 'logs', 'logs.log');
    const reloads = () => (fs.readFileSync(log, 'utf8').match(new RegExp(ENDED, 'g')) ?? []).length;
    const pageShown = `return document.readyState === 'complete' && location.href === 'app://localhost/no-such-page.html';`;
    let crashes = 0;
    // Ends the page's web process; unless this is the last, waits for the page to be back.
    const crash = async ({ last = false } = {}) => {
      const [web] = webProcessPids(app.pid);
      assert.ok(web, 'the window has a web process');
      process.kill(web, 'SIGKILL');
      crashes += 1;
      if (last) return;
      await waitUntil(() => reloads() === crashes, `reload ${crashes} in the log`);
      await waitUntil(() => webProcessPids(app.pid).some((pid) => pid !== web), 'a new web process');
      await app.attachAgain();
      await waitFor(app.driver, pageShown);
    };
    try {
      await waitFor(app.driver, pageShown);
      for (let i = 0; i < 3; i += 1) await crash();
      assert.ok(processAlive(app.pid), 'the program goes on while the page was loaded at most three times again');

      // Whether or not this is also the fourth end within a minute, the reason is the page that never started.
      await crash({ last: true });
      const reason = 'the web process of the window ended: it crashed; the interface did not start after 4 loads';
      await waitUntil(() => app.stderr().includes(reason), 'the report of the fatal error');
      assert.ok(app.stderr().includes(`uncaught exception std::runtime_error:\n${reason}\nBacktrace`), app.stderr());
      assert.equal(reloads(), 3, 'no fifth load');
      // The error's dialog is open over the window; closing the window answers it.
      await app.attachAgain();
      await app.driver.close().catch(() => {});
      const { code } = await withTimeout(app.exited, WAIT_MS, 'the end of the program');
      assert.equal(code, 1);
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
