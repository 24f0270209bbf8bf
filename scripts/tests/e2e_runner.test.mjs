// The runner of the end-to-end step (tests/e2e/run.mjs), on small test files of its own and held to
// one core: it runs two files side by side even there, writes the TAP report the step counts, and its
// status fails the step for a failing test or a file that ends before its tests, but not for a todo.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const runner = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'tests', 'e2e', 'run.mjs');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brinvex-e2e-runner-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));

// As the test step starts it: not as a file of this test run, which the runner would take it for.
const env = { ...process.env };
delete env.NODE_TEST_CONTEXT;

// A file that leaves its mark, then passes once the other file's mark is there: the two pass only
// when they run at the same time.
const meeting = (mine, theirs) => `
  import fs from 'node:fs';
  import { it } from 'node:test';
  it('meets ${theirs}', async () => {
    fs.writeFileSync(${JSON.stringify(path.join(work, mine))}, '');
    const end = Date.now() + 20000;
    while (!fs.existsSync(${JSON.stringify(path.join(work, theirs))})) {
      if (Date.now() > end) throw new Error('${theirs} never ran beside ${mine}');
      await new Promise((r) => setTimeout(r, 50));
    }
  });`;

const cases = [
  {
    what: 'two files that wait for each other',
    files: { 'a.test.mjs': meeting('a', 'b'), 'b.test.mjs': meeting('b', 'a') },
    status: 0,
    counts: '# pass 2\n# fail 0',
  },
  {
    what: 'a failing test',
    files: {
      'pass.test.mjs': "import { it } from 'node:test'; it('passes', () => {});",
      'fail.test.mjs': "import { it } from 'node:test'; it('fails', () => { throw new Error('no'); });",
    },
    status: 1,
    counts: '# pass 1\n# fail 1',
  },
  {
    what: 'a file that ends before its tests',
    files: { 'ends.test.mjs': "import { it } from 'node:test'; process.exit(3); it('never runs', () => {});" },
    status: 1,
    counts: '# pass 0\n# fail 1',
  },
  {
    what: 'a failing test marked todo',
    files: { 'todo.test.mjs': "import { it } from 'node:test'; it('later', { todo: true }, () => { throw new Error('no'); });" },
    status: 0,
    counts: '# pass 0\n# fail 0',
  },
];

it('runs files side by side on one core, and its status is the tests\'', () => {
  for (const c of cases) {
    const dir = fs.mkdtempSync(path.join(work, 'files-'));
    for (const [name, text] of Object.entries(c.files)) fs.writeFileSync(path.join(dir, name), text);
    const run = spawnSync('taskset', ['-c', '0', process.execPath, runner, ...Object.keys(c.files)], {
      cwd: dir,
      env,
      encoding: 'utf8',
      timeout: 60000,
    });
    const said = `${c.what}:\n${run.stdout}${run.stderr}`;
    assert.equal(run.status, c.status, said);
    assert.ok(run.stdout.includes(`${c.counts}\n`), said);
  }
});
