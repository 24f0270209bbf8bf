// Helpers for end-to-end tests of the real program window, driven through WebKitWebDriver.
//
//   const app = await launch();                 // starts the program (hidden window, its page loaded)
//   await invoke(app.driver, 'test_echo', {a:1}) // -> { ok: true, value } or { ok: false, error }
//   await screenshot(app.driver, 'name');        // waits two frames, saves build/e2e-screenshots/name.png
//   await app.close();
//
// A console error or an unhandled exception or promise rejection in the page fails the test that was
// running (under --automation the program writes the page's console to its standard error); a test
// that expects one takes it with `await app.takePageErrors()` and checks it.
//
// A program whose page is gone (the driver's session lost, the window's web process dead and not
// back, the program ended, a driver command unanswered for a minute) is ended by its process id with
// everything it started, and the test that was running fails; the tests after it get a driver that
// fails at once. Every wait here has an upper bound.
//
// The program is build/test/src/brinvex-configurator-e2e (the program with the bridge-test commands)
// unless BRINVEX_E2E_BIN names another binary. Each launch gets its own data folder (XDG_DATA_HOME)
// unless one is passed, so store files never touch the user's.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach } from 'node:test';
import { Builder } from 'selenium-webdriver';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const APP_NAME = 'BrinvexConfiguratorForV2';
export const binary = process.env.BRINVEX_E2E_BIN ?? path.join(repoRoot, 'build', 'test', 'src', 'brinvex-configurator-e2e');
// The program as shipped, without the bridge-test commands.
export const programBinary = process.env.BRINVEX_PROGRAM_BIN ?? path.join(repoRoot, 'build', 'test', 'src', 'brinvex-configurator');
// The same program linked with the simulated devices instead of the HID library.
export const demoBinary = process.env.BRINVEX_DEMO_BIN ?? path.join(repoRoot, 'build', 'test', 'src', 'brinvex-configurator-demo');
// Shared by all launches and kept: the web engine's processes may still write to it after a session ends.
const cacheHome = path.join(repoRoot, 'build', 'e2e-cache');
export const screenshotDir = process.env.BRINVEX_E2E_SCREENSHOTS ?? path.join(repoRoot, 'build', 'e2e-screenshots');

// What the web engine prints for a console error, an uncaught exception and an unhandled rejection:
// "CONSOLE ERROR ...", "<source>:<line>:<col>: CONSOLE JS ERROR ...".
const PAGE_ERROR = /CONSOLE (JS )?ERROR /;

const MARK = 'e2e-console-mark-';

/** The page errors of one program run, read from its standard error. */
class PageErrors {
  constructor() {
    this.errors = [];
    this.partial = '';
    this.marks = new Set();
    this.waiters = [];
  }

  feed(chunk) {
    const lines = (this.partial + chunk).split('\n');
    this.partial = lines.pop();
    for (const line of lines) {
      if (PAGE_ERROR.test(line)) this.errors.push(line);
      const at = line.indexOf(MARK);
      if (at >= 0) this.marks.add(line.slice(at).trim());
    }
    this.waiters = this.waiters.filter((w) => !(this.marks.has(w.marker) && (w.resolve(), true)));
  }

  /** Resolves once `marker` has been printed: everything the page printed before it is then read. */
  seen(marker) {
    if (this.marks.has(marker)) return Promise.resolve();
    return new Promise((resolve) => this.waiters.push({ marker, resolve }));
  }

  take() {
    const errors = this.errors;
    this.errors = [];
    return errors;
  }
}

/** Reading the page errors of a program whose page `driver` drives. */
function pageErrorChecks(driver, pageErrors) {
  // Waits until the page's console has caught up, then answers and forgets its errors so far.
  const takePageErrors = async () => {
    const marker = `${MARK}${process.pid}-${++markerCount}`;
    try {
      await driver.executeScript(`console.log(${JSON.stringify(marker)});`);
      await withTimeout(pageErrors.seen(marker), 5000, 'reading the page console');
    } catch {
      // the page is gone (a test closed it); what was printed is all there is
    }
    return pageErrors.take();
  };
  const assertNoPageErrors = async () => {
    const errors = await takePageErrors();
    if (errors.length > 0) throw new Error(`the page reported errors:\n${errors.join('\n')}`);
  };
  return { takePageErrors, assertNoPageErrors };
}

const liveApps = new Set();
let markerCount = 0;

/** Fails once for a program whose page was lost: by the check after the test, or else at its close. */
function reportLostPage(app) {
  const gone = app.pageGone();
  if (gone && liveApps.delete(app)) throw new Error(`the program's page is gone (${gone}); the program was ended`);
}

// Under `node --test` every test ends with the check of each program still running: its page is
// still there, and it reported no errors.
if (process.env.NODE_TEST_CONTEXT) {
  afterEach(async () => {
    for (const app of liveApps) {
      if (!app.pageGone()) await app.assertNoPageErrors(); // which may find the page gone
      reportLostPage(app);
    }
  });
}

/** The usual upper bound of a wait for something that happens by itself, in milliseconds. */
export const WAIT_MS = 15000;
// A driver command that has not been answered after this long is taken for a hung program.
const COMMAND_MS = 60000;
// A session that has not started after this long is taken for a hung start. On a busy machine the
// ThreadSanitizer build took over 15 s.
const SESSION_MS = 60000;
// How long the window may be without a web process before its page counts as gone.
const NO_WEB_PROCESS_MS = 10000;

/** Polls `check` (a function of nothing, answering a value) every 20 ms until it answers something truthy. */
export async function waitUntil(check, what, timeoutMs = WAIT_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Processes, read from /proc.
export function childPids(pid) {
  let tasks;
  try {
    tasks = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return [];
  }
  const children = [];
  for (const task of tasks) {
    try {
      children.push(...fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean).map(Number));
    } catch {
      // the thread ended meanwhile
    }
  }
  return children;
}

function descendantPids(pid) {
  const all = [];
  for (const child of childPids(pid)) all.push(child, ...descendantPids(child));
  return all;
}

/** Whether the process runs (a zombie has ended). */
export function processAlive(pid) {
  try {
    return !/^\S+ \(.*\) Z /s.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

function processName(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

/**
 * The web engine's running page processes of the program `pid` (the name is cut to 15 characters).
 * One that ended stays the program's child until the program reaps it, which a busy one does late.
 */
export function webProcessPids(pid) {
  return childPids(pid).filter((child) => processName(child) === 'WebKitWebProces' && processAlive(child));
}

/** Kills the processes `pids`; answers once all have ended (at most 5 s). */
export async function killAll(pids) {
  for (const p of pids) {
    try {
      process.kill(p, 'SIGKILL');
    } catch {
      // ended already
    }
  }
  await waitUntil(() => pids.every((p) => !processAlive(p)), 'the killed processes to end', 5000).catch(() => {});
}

/** Kills the process and everything it started; answers once all have ended (at most 5 s). */
function killTree(pid) {
  return killAll([pid, ...descendantPids(pid)]);
}

/**
 * Waits until the processes `pids` have ended (at most 5 s), then kills any left: a program's web
 * processes may outlive it for a moment and still write to its folders.
 */
async function endAll(pids) {
  if (!(await waitUntil(() => pids.every((p) => !processAlive(p)), 'the program\'s processes to end', 5000).catch(() => false))) {
    await killAll(pids);
  }
}

const SESSION_LOST = /no such session|invalid session id|session (is )?(deleted|not created|closed)|ECONNREFUSED|ECONNRESET|socket hang up/i;

/**
 * Watches the program `pid` that `driver` drives: a driver command that fails for a lost session or
 * is not answered in time, the program's end, the end of its window's web process, or its window
 * without a web process for long ends the program and everything it started (and `stopDriver()`;
 * only that with `keepProgram`), so that nothing waits on it; the command then fails with the
 * guard's own message. With `exited` (the promise of { code, signal } of a program whose own end a
 * test may wait for) how the program ends decides instead: an exit with a status is its own end and
 * no lost page, however long it takes; a death by a signal is a lost page, and so is a program that
 * goes on with a new web process, or that still runs a minute later. Answers { gone() (the reason,
 * or null), end(reason), stop() }.
 */
export function guardProgram(driver, pid, stopDriver, { keepProgram = false, exited = null } = {}) {
  let reason = null;
  let ended = null;
  let watching = true;
  // The window's web process, once seen: when it ends, the page the test drives is gone, even if
  // the window loads the interface again in a new one.
  let webPid = null;
  const reloaded = () => webPid !== null && webProcessPids(pid).some((p) => p !== webPid);
  // Of a program that may end by itself: null when it ended with a status, else why its page is lost.
  const judge = async (why) => {
    let polling = true;
    const goesOn = (async () => {
      const deadline = Date.now() + COMMAND_MS;
      while (polling) {
        if (reloaded()) return `${why}; the window loaded the interface again`;
        if (Date.now() > deadline) return `${why}; the program still ran ${COMMAND_MS / 1000} s later`;
        await new Promise((r) => setTimeout(r, 50));
      }
      return null;
    })();
    try {
      const how = await Promise.race([exited, goesOn]);
      if (typeof how === 'string') return how;
      return how.signal ? `${why}; the program ended by ${how.signal}` : null;
    } finally {
      polling = false;
    }
  };
  const end = (why) => {
    ended ??= (async () => {
      const lost = exited && !keepProgram ? await judge(why) : why;
      if (lost === null) return;
      reason = lost;
      if (!keepProgram) await killTree(pid);
    })().finally(stopDriver);
    return ended;
  };
  const gone = () => `the program's page is gone (${reason})`;
  const webProcessEnded = () => {
    if (webPid !== null && !processAlive(webPid)) return `the window's web process ${webPid} ended`;
    webPid ??= webProcessPids(pid)[0] ?? null;
    return null;
  };
  const execute = driver.execute.bind(driver);
  driver.execute = async (command) => {
    if (reason) throw new Error(gone());
    try {
      return await withTimeout(execute(command), COMMAND_MS, `the driver command ${command.getName()}`);
    } catch (e) {
      if (!ended && watching) {
        const lost = webProcessEnded() ??
          (SESSION_LOST.test(String(e?.message)) || /took longer than/.test(String(e?.message))
            ? `${command.getName()}: ${String(e.message).split('\n')[0]}`
            : null);
        if (lost) await end(lost);
      }
      if (reason) throw new Error(gone(), { cause: e });
      throw e;
    }
  };
  let withoutWebProcess = null;
  const watch = setInterval(() => {
    if (ended) return;
    if (!processAlive(pid)) {
      end('the program ended');
      return;
    }
    const lost = webProcessEnded();
    if (lost) {
      end(lost);
    } else if (webProcessPids(pid).length > 0) {
      withoutWebProcess = null;
    } else if (withoutWebProcess === null) {
      withoutWebProcess = Date.now();
    } else if (Date.now() - withoutWebProcess > NO_WEB_PROCESS_MS) {
      end(`the window had no web process for ${NO_WEB_PROCESS_MS / 1000} s`);
    }
  }, 250);
  watch.unref();
  // Judged as soon as it happens, also while no command runs.
  exited?.then(() => {
    if (watching) end('the program ended');
    clearInterval(watch);
  });
  return {
    gone: () => reason,
    end,
    // Stops watching (as the session ends on purpose); end() still ends the program.
    stop: () => {
      watching = false;
      clearInterval(watch);
    },
  };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/** Waits until `who` listens on `port`; gives up at `deadline`, or when `running()` answers false. */
function waitForPort(port, deadline, who = 'WebKitWebDriver', running = () => true) {
  return new Promise((resolve, reject) => {
    const attempt = () => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => {
        socket.destroy();
        resolve();
      });
      socket.once('error', () => {
        socket.destroy();
        if (!running()) reject(new Error(`${who} ended before it listened on port ${port}`));
        else if (Date.now() > deadline) reject(new Error(`${who} did not listen on port ${port}`));
        else setTimeout(attempt, 20);
      });
    };
    attempt();
  });
}

// Races `promise` against a time-out, and clears the timer either way so node can exit at once.
export async function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// A desktop entry that takes http and https addresses and writes them to `log`, made the default for
// both, so that opening an address in "the system browser" can be observed.
function installFakeBrowser(dataHome, configHome, log) {
  const script = path.join(configHome, 'fake-browser.sh');
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  const apps = path.join(dataHome, 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.writeFileSync(
    path.join(apps, 'fake-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=${script} %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n',
  );
  fs.writeFileSync(
    path.join(configHome, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\nx-scheme-handler/https=fake-browser.desktop\n',
  );
}

// Every program gets an X server of its own, as a user's window is the only one on its screen.
// Windows that share a display take the keyboard focus from each other (the newest one under the
// pointer has it), and a window without the focus takes the driver's typing unlike a user's: a
// selection made before typing, or Ctrl+A, was now and then lost when files ran side by side.
const displays = new Set();
process.on('exit', () => {
  for (const server of displays) server.kill('SIGKILL');
});

/** Starts an Xvfb server on a free display with a screen of `size` pixels; answers { display (":N"), stop() }. */
async function startDisplay(size = '1280x800') {
  // -noreset: a server resets when its last client leaves, and drops the clients still connecting;
  // a program starting slowly while a test polled its screen with xdotool lost its display.
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  displays.add(server);
  const stop = () => {
    displays.delete(server);
    if (server.exitCode === null && server.signalCode === null) server.kill('SIGKILL');
  };
  let said = '';
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', (d) => {
    if (said.length < 10_000) said += d;
  });
  try {
    // Xvfb writes the display's number to the descriptor once it takes connections.
    const number = await withTimeout(
      new Promise((resolve, reject) => {
        let text = '';
        server.stdio[3].setEncoding('utf8');
        server.stdio[3].on('data', (d) => {
          text += d;
          if (text.includes('\n')) resolve(text.trim());
        });
        server.once('error', reject);
        server.once('exit', (code, signal) => reject(new Error(`Xvfb ended (${code ?? signal}) before it took a display: ${said}`)));
      }),
      WAIT_MS,
      'starting Xvfb',
    );
    // The server lives as long as the program on it; it must not keep the test's process running.
    server.unref();
    server.stderr.unref();
    server.stdio[3].unref();
    return { display: `:${number}`, stop };
  } catch (e) {
    stop();
    throw e;
  }
}

// The program that options.binary names, and the display, folders and environment of one run of
// it: its own X server, data, configuration and runtime folders (the program lets one instance run
// per runtime folder). remove() ends the X server and deletes the folders the run made. For a test
// that starts the program itself, without a driver (one whose window's web process never starts).
export async function prepareRun(options) {
  const program = options.binary ?? binary;
  if (!fs.existsSync(program)) {
    throw new Error(`${program} does not exist: build the tree first (cmake --build build/test)`);
  }
  const { display, stop: stopDisplay } = await startDisplay(options.screen);
  const dataHome = options.dataHome ?? tempDir('brinvex-e2e-data-');
  const configHome = tempDir('brinvex-e2e-config-');
  const runtimeDir = options.runtimeDir ?? tempDir('brinvex-e2e-run-');
  const env = {
    // Under Xvfb the engine paints with software GL, whose rasterizer now and then crashes the web
    // process on the engine's painting thread; painting on the CPU does not use it. Tests only: the
    // benchmarks (run without the test runner) and the shipped program keep the engine's default.
    ...(process.env.NODE_TEST_CONTEXT ? { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' } : {}),
    ...process.env,
    ...options.env,
    XDG_DATA_HOME: dataHome,
    XDG_CACHE_HOME: cacheHome,
    XDG_CONFIG_HOME: configHome,
    XDG_RUNTIME_DIR: runtimeDir,
    DISPLAY: display,
  };
  const remove = () => {
    stopDisplay();
    // The web engine's processes may still be writing their caches for a moment.
    for (const dir of [configHome, options.runtimeDir ? null : runtimeDir, options.dataHome ? null : dataHome]) {
      if (dir) fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 50 });
    }
  };
  return { program, dataHome, configHome, runtimeDir, env, remove };
}

/**
 * Starts the program under WebKitWebDriver.
 * options.binary: the program to start (default: the one with the bridge-test commands);
 * options.args: extra program arguments (the program always gets --automation);
 * options.dataHome: XDG_DATA_HOME for the program (default: a new temporary folder);
 * options.sessionTimeoutMs: how long the session may take to start (the driver has no time-out of its
 *   own; default SESSION_MS, a minute);
 * options.screen: the size of the program's screen, as '1024x768' (default 1280x800);
 * options.fakeBrowser: make a stand-in the desktop's web browser; app.openedUrls() lists what it was given;
 * options.env: more environment variables for the program (such as HIDSIM_DEVICES for the demo).
 */
export async function launch(options = {}) {
  const { program, dataHome, configHome, env, remove } = await prepareRun(options);
  const openedLog = path.join(configHome, 'opened.txt');
  if (options.fakeBrowser) installFakeBrowser(dataHome, configHome, openedLog);
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  // The program's standard error carries the page's console (under --automation) and the driver's own
  // complaints.
  const pageErrors = new PageErrors();
  let driverErrors = '';
  driverProcess.stderr.setEncoding('utf8');
  driverProcess.stderr.on('data', (d) => {
    pageErrors.feed(d);
    if (driverErrors.length < 100_000) driverErrors += d;
  });
  const stopDriver = () => {
    if (driverProcess.exitCode === null) driverProcess.kill('SIGKILL');
    driverProcess.stderr.destroy();
  };
  // The program the driver started, by the binary it runs.
  const programPid = () => {
    const real = fs.realpathSync(program);
    return childPids(driverProcess.pid).find((pid) => {
      try {
        return fs.readlinkSync(`/proc/${pid}/exe`) === real;
      } catch {
        return false;
      }
    });
  };
  try {
    await waitForPort(port, Date.now() + 5000);
    const driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: APP_NAME,
          'webkitgtk:browserOptions': { binary: program, args: ['--automation', ...(options.args ?? [])] },
        })
        .build(),
      options.sessionTimeoutMs ?? SESSION_MS,
      'starting the program session',
    );
    const pid = await waitUntil(programPid, 'the program among the driver\'s processes', 5000);
    const guard = guardProgram(driver, pid, stopDriver);
    await driver.manage().setTimeouts({ script: 10000 });
    const { takePageErrors, assertNoPageErrors } = pageErrorChecks(driver, pageErrors);
    const app = {
      driver,
      pid,
      dataHome,
      pageGone: guard.gone,
      openedUrls() {
        return fs.existsSync(openedLog) ? fs.readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : [];
      },
      takePageErrors,
      assertNoPageErrors,
      async close() {
        try {
          try {
            if (!guard.gone()) await app.assertNoPageErrors();
          } finally {
            // The quit ends the program: the watch must not take that for a lost page.
            const gone = guard.gone();
            guard.stop();
            const started = descendantPids(pid);
            try {
              if (!gone) await withTimeout(driver.quit(), 5000, 'closing the program');
            } finally {
              // The driver's quit ends the program; one that outlives it is ended here.
              if (!(await waitUntil(() => !processAlive(pid), 'the end of the program', 5000).catch(() => false))) {
                await killTree(pid);
              }
              await endAll(started);
              stopDriver();
              remove();
            }
          }
          reportLostPage(app);
        } finally {
          liveApps.delete(app);
        }
      },
    };
    liveApps.add(app);
    return app;
  } catch (e) {
    for (const pid of childPids(driverProcess.pid)) await killTree(pid);
    stopDriver();
    remove();
    e.message += driverErrors ? `\nWebKitWebDriver said: ${driverErrors}` : '';
    throw e;
  }
}

/**
 * Starts the program itself and attaches WebKitWebDriver to it, so that the test sees its standard
 * output, standard error and exit status, and the program's own end (the driver's quit ends a
 * launched program at once, so no shutdown of its own would run). Options as for launch, plus
 * options.runtimeDir (XDG_RUNTIME_DIR, default a new temporary folder) and
 * options.keepAfterPageLoss (a lost page ends only the driver, not the program: for tests of the
 * window's own recovery, which take a new session with attachAgain()).
 * Returns { driver, child, pid, runtimeDir, dataHome, stdout(), stderr(), exited, attachAgain(), close() };
 * `exited` resolves to { code, signal } when the program has ended.
 */
export async function launchOwned(options = {}) {
  const run = await prepareRun(options);
  const { program, runtimeDir } = run;
  const inspectorPort = await freePort();
  const env = { ...run.env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}` };
  const child = spawn(program, ['--automation', ...(options.args ?? [])], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  const pageErrors = new PageErrors();
  child.stdout.on('data', (d) => {
    out += d;
  });
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (d) => {
    err += d;
    pageErrors.feed(d);
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  let driverProcess;
  const stopDriver = () => {
    if (driverProcess && driverProcess.exitCode === null) driverProcess.kill('SIGKILL');
  };
  const stop = () => {
    stopDriver();
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  };
  const alive = () => child.exitCode === null && child.signalCode === null;
  // A new driver and session on the running program.
  let guard;
  const attach = async () => {
    stopDriver();
    const driverPort = await freePort();
    const thisDriver = spawn('WebKitWebDriver', [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`], {
      env,
      stdio: ['ignore', 'ignore', 'ignore'],
    });
    driverProcess = thisDriver;
    await waitForPort(driverPort, Date.now() + 5000);
    const driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${driverPort}`)
        .withCapabilities({ browserName: APP_NAME, 'webkitgtk:browserOptions': {} })
        .build(),
      options.sessionTimeoutMs ?? SESSION_MS,
      'attaching to the program',
    );
    guard?.stop();
    // A program that ends by itself is what some tests wait for: how it ends decides. The guard of an
    // earlier session may still be ending that session: it stops its own driver only.
    const stopThisDriver = () => {
      if (thisDriver.exitCode === null) thisDriver.kill('SIGKILL');
    };
    guard = guardProgram(driver, child.pid, stopThisDriver, { keepProgram: options.keepAfterPageLoss, exited });
    await driver.manage().setTimeouts({ script: 10000 });
    return driver;
  };
  try {
    await waitForPort(inspectorPort, Date.now() + SESSION_MS, "the program's inspector", alive);
    let driver = await attach();
    let checks = pageErrorChecks(driver, pageErrors);
    const app = {
      get driver() {
        return driver;
      },
      child,
      pid: child.pid,
      // A program the guard ended is reported as a lost page, though it no longer runs.
      pageGone: () => (options.keepAfterPageLoss ? null : guard.gone()),
      runtimeDir,
      dataHome: run.dataHome,
      stdout: () => out,
      stderr: () => err,
      exited,
      takePageErrors: () => checks.takePageErrors(),
      // A new session, for a program kept after its page was lost (options.keepAfterPageLoss).
      async attachAgain() {
        driver = await attach();
        checks = pageErrorChecks(driver, pageErrors);
        return driver;
      },
      // Of a program that has ended, what it printed is all there is.
      async assertNoPageErrors() {
        if (alive() && !guard.gone()) return checks.assertNoPageErrors();
        const errors = pageErrors.take();
        if (errors.length > 0) throw new Error(`the page reported errors:\n${errors.join('\n')}`);
      },
      async close() {
        try {
          try {
            await app.assertNoPageErrors();
          } finally {
            const gone = guard.gone();
            guard.stop();
            const started = descendantPids(child.pid);
            try {
              if (alive() && !gone) {
                await withTimeout(driver.quit(), 5000, 'ending the driver session').catch(() => {});
              }
            } finally {
              stop();
              if (!(await withTimeout(exited, 5000, 'ending the program').then(() => true, () => false))) {
                await killTree(child.pid);
              }
              await endAll(started);
              run.remove();
            }
          }
          reportLostPage(app);
        } finally {
          liveApps.delete(app);
        }
      },
    };
    liveApps.add(app);
    return app;
  } catch (e) {
    stop();
    run.remove();
    e.message += err ? `\nThe program said: ${err}` : '';
    throw e;
  }
}

/** Invokes a command from the page, as the interface does. */
export async function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const [cmd, args, done] = arguments;
     window.__BRINVEX_IPC__.invoke(cmd, args).then(
       (value) => done({ ok: true, value: value === undefined ? null : value }),
       (error) => done({ ok: false, error: error instanceof Error ? 'Error: ' + error.message : error }));`,
    cmd,
    args,
  );
}

/** Waits until `script` (a function body returning a value) returns something truthy. */
export async function waitFor(driver, script, timeoutMs = WAIT_MS, ...args) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await driver.executeScript(script, ...args);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for: ${script}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

/** Waits for two animation frames, so that what the page drew is on screen. */
export async function nextFrames(driver) {
  await driver.executeAsyncScript(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
  );
}

/** Saves a screenshot of the page as <screenshotDir>/<name>.png and returns its path. */
export async function screenshot(driver, name) {
  await nextFrames(driver);
  const png = await driver.takeScreenshot();
  fs.mkdirSync(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return file;
}

/**
 * Takes the screenshot once every transition that ends has ended (spinners go on) and no element is
 * still entering or leaving, so nothing is caught half faded.
 */
export async function settledScreenshot(driver, name) {
  await waitFor(
    driver,
    `return !document.querySelector('[class*="-enter-"], [class*="-leave-"]') &&
       document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity);`,
  );
  await screenshot(driver, name);
}
