// The harness's guard over a program that a test may see end by itself (as `launchOwned` starts it):
// how the program ends decides whether its page was lost, however long the end takes. A shell stands
// in for the program and a driver whose session is gone for WebKitWebDriver.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
  childPids,
  guardProgram,
  killAll,
  launchOwned,
  processAlive,
  tempDir,
  waitUntil,
  webProcessPids,
  withTimeout,
} from './harness.mjs';

const lostSession = () => ({
  execute: async () => {
    throw new Error('invalid session id');
  },
});
const command = { getName: () => 'executeScript' };

describe('the guard of a program that may end by itself', () => {
  for (const { name, script, lostCommand, lost, exit } of [
    {
      name: 'an orderly end slower than the old five seconds, after the session went: no lost page, not killed',
      script: 'sleep 7; exit 0',
      lostCommand: true,
      lost: null,
      exit: { code: 0, signal: null },
    },
    {
      name: 'an end with a failure status while the test looks away: no lost page',
      script: 'sleep 1; exit 1',
      lostCommand: false,
      lost: null,
      exit: { code: 1, signal: null },
    },
    {
      name: 'a death by a signal after the session went: a lost page',
      script: 'sleep 1; kill -SEGV $$',
      lostCommand: true,
      lost: /^executeScript: invalid session id; the program ended by SIGSEGV$/,
      exit: { code: null, signal: 'SIGSEGV' },
    },
    {
      name: 'a death by a signal while the test looks away: a lost page',
      script: 'sleep 1; kill -TRAP $$',
      lostCommand: false,
      lost: /^the program ended; the program ended by SIGTRAP$/,
      exit: { code: null, signal: 'SIGTRAP' },
    },
  ]) {
    it(name, async () => {
      const child = spawn('sh', ['-c', script], { stdio: 'ignore' });
      const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
      const driver = lostSession();
      let driverStopped = false;
      const guard = guardProgram(driver, child.pid, () => { driverStopped = true; }, { exited });
      try {
        if (lostCommand) {
          const failure = await driver.execute(command).then(() => null, (e) => e);
          assert.ok(failure, 'the command fails');
          if (lost) assert.match(failure.message, /^the program's page is gone \(/);
          else assert.equal(failure.message, 'invalid session id', 'the driver\'s own error, not the guard\'s');
        }
        assert.deepEqual(await withTimeout(exited, 20000, 'the end of the stand-in'), exit);
        // The guard's judgement follows the end.
        await withTimeout(
          (async () => {
            while (!driverStopped) await new Promise((r) => setTimeout(r, 20));
          })(),
          5000,
          'the guard to stop the driver',
        );
        if (lost) assert.match(guard.gone() ?? '', lost);
        else assert.equal(guard.gone(), null);
      } finally {
        guard.stop();
        if (processAlive(child.pid)) child.kill('SIGKILL');
      }
    });
  }
});

describe("the window's web processes", () => {
  it('leave out one that has ended and that the program has not yet reaped', async () => {
    // A busy program reaps a killed web process late; the guard of a new session took that one for
    // the window's web process and, seeing it ended, reported the page lost. The stand-in program
    // starts two processes under the engine's name and, running `sleep`, never reaps the first.
    const dir = tempDir('brinvex-e2e-zombie-');
    const web = path.join(dir, 'WebKitWebProcess');
    fs.symlinkSync('/bin/sleep', web);
    const program = spawn('sh', ['-c', `${web} 0 & ${web} 60 & exec sleep 60`], { stdio: 'ignore' });
    let children = [];
    try {
      const [ended, live] = await waitUntil(() => {
        children = childPids(program.pid);
        return children.length === 2 && !processAlive(children[0]) && processAlive(children[1]) && children;
      }, 'an ended and a running child');
      assert.deepEqual(webProcessPids(program.pid), [live], `the ended ${ended} is left out`);
    } finally {
      await killAll([program.pid, ...children]);
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('a program that ends as it starts', () => {
  it('fails its launch once it has ended, saying so, rather than at the bound of a start', async () => {
    await assert.rejects(launchOwned({ binary: '/bin/false' }), /^Error: the program's inspector ended before it listened on port \d+/);
  });
});
