// The web check of the test script (scripts/web_check.sh) runs only the tools the web interface's
// own packages installed: where they are missing it fails, and downloads nothing; where they are
// there it runs both with their arguments and fails when either does. A stand-in registry offers
// every tool and records what was fetched from it.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const script = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web_check.sh');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brinvex-web-check-'));

// One package whose program only says that it ran, served under any name asked for.
const tarball = path.join(work, 'tool.tgz');
function packTool() {
  const dir = path.join(work, 'pack', 'package');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'tool.js'), '#!/usr/bin/env node\nconsole.log("a downloaded tool ran");\n', { mode: 0o755 });
  fs.writeFileSync(path.join(dir, 'package.json'), JSON.stringify({ name: 'tool', version: '1.0.0' }));
  execFileSync('tar', ['czf', tarball, '-C', path.join(work, 'pack'), 'package']);
}

let registry;
const fetched = [];
before(async () => {
  packTool();
  registry = http.createServer((req, res) => {
    const name = decodeURIComponent(req.url.slice(1));
    if (name.endsWith('.tgz')) {
      fetched.push(name);
      res.setHeader('content-type', 'application/octet-stream');
      res.end(fs.readFileSync(tarball));
      return;
    }
    const { port } = registry.address();
    const version = {
      name,
      version: '1.0.0',
      bin: { [name]: 'tool.js' },
      dist: { tarball: `http://127.0.0.1:${port}/${encodeURIComponent(name)}-1.0.0.tgz` },
    };
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ name, 'dist-tags': { latest: '1.0.0' }, versions: { '1.0.0': version } }));
  });
  await new Promise((resolve) => registry.listen(0, '127.0.0.1', resolve));
});
after(() => {
  registry.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const checkSeconds = 120;

function check(webDir) {
  const userConfig = path.join(work, 'npmrc');
  fs.writeFileSync(userConfig, ''); // as on a machine where nobody set `yes`
  const env = {
    ...process.env,
    npm_config_userconfig: userConfig,
    npm_config_registry: `http://127.0.0.1:${registry.address().port}/`,
    npm_config_cache: fs.mkdtempSync(path.join(work, 'cache-')),
    npm_config_update_notifier: 'false',
    npm_config_audit: 'false',
    npm_config_fund: 'false',
  };
  fetched.length = 0;
  return new Promise((resolve, reject) => {
    // In a group of its own, so that a check that hangs is ended with the tools it started.
    const run = spawn('bash', [script, webDir], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let out = '';
    run.stdout.on('data', (d) => { out += d; });
    run.stderr.on('data', (d) => { out += d; });
    const timer = setTimeout(() => {
      process.kill(-run.pid, 'SIGKILL');
      reject(new Error(`web_check.sh did not end within ${checkSeconds}s and was killed; its output:\n${out}`));
    }, checkSeconds * 1000);
    run.once('close', (status) => {
      clearTimeout(timer);
      resolve({ status, out });
    });
  });
}

/**
 * A web folder with the named tools installed as `npm ci` leaves them, each giving its exit status
 * and recording its name and arguments; with none, the folder has no node_modules.
 */
function webFolder(tools = {}) {
  const web = fs.mkdtempSync(path.join(work, 'web-'));
  fs.writeFileSync(path.join(web, 'package.json'), JSON.stringify({ name: 'web', private: true }));
  const ran = path.join(web, 'ran');
  for (const [name, status] of Object.entries(tools)) {
    const dir = path.join(web, 'node_modules', name);
    fs.mkdirSync(path.join(web, 'node_modules', '.bin'), { recursive: true });
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, 'package.json'), JSON.stringify({ name, version: '1.0.0', bin: { [name]: 'tool.js' } }));
    fs.writeFileSync(path.join(dir, 'tool.js'), `#!/usr/bin/env node
require('fs').appendFileSync(${JSON.stringify(ran)}, JSON.stringify([${JSON.stringify(name)}, ...process.argv.slice(2)]) + '\\n');
process.exit(${status});
`, { mode: 0o755 });
    fs.symlinkSync(path.join('..', name, 'tool.js'), path.join(web, 'node_modules', '.bin', name));
  }
  const toolsRan = () => (fs.existsSync(ran) ? fs.readFileSync(ran, 'utf8').trim().split('\n').map((l) => JSON.parse(l)) : []);
  return { web, ran: toolsRan };
}

describe('the web check', () => {
  it('fails where the tools are not installed, and downloads none', async () => {
    const { status, out } = await check(webFolder().web);
    assert.notEqual(status, 0, out);
    assert.deepEqual(fetched, [], out);
    assert.doesNotMatch(out, /a downloaded tool ran/);
  });

  // The exit status each installed tool gives, and what the check must do.
  const cases = [
    { name: 'passes when both installed tools pass, running each once with its arguments', vueTsc: 0, vitest: 0, passes: true },
    { name: 'fails when the type check fails', vueTsc: 2, vitest: 0, passes: false },
    { name: 'fails when a unit test fails', vueTsc: 0, vitest: 1, passes: false },
  ];
  for (const c of cases) {
    it(c.name, async () => {
      const folder = webFolder({ 'vue-tsc': c.vueTsc, vitest: c.vitest });
      const { status, out } = await check(folder.web);
      assert.equal(status === 0, c.passes, out);
      assert.deepEqual(fetched, [], out);
      assert.doesNotMatch(out, /a downloaded tool ran/);
      if (c.passes) assert.deepEqual(folder.ran(), [['vue-tsc', '--noEmit'], ['vitest', 'run']], out);
    });
  }
});
