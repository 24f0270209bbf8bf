// The harness's X server: a program that is still connecting keeps its connection when the last
// other client, such as the xdotool a test polls a dialog with, leaves. An X server by default resets
// when its last client leaves and drops the connections still in their set-up; a program starting
// slowly beside a polling test then ended at once with "cannot open a display".
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import net from 'node:net';
import { describe, it } from 'node:test';
import { WAIT_MS, prepareRun, withTimeout } from './harness.mjs';

/** A client that connects to `display` and has not yet sent its set-up. */
async function connecting(display) {
  const socket = net.createConnection({ path: `/tmp/.X11-unix/X${display.slice(1)}` });
  await withTimeout(new Promise((resolve, reject) => socket.once('connect', resolve).once('error', reject)), WAIT_MS, 'connecting');
  return socket;
}

/**
 * Sends the connection set-up (little-endian, protocol 11.0, no authorisation) and answers the
 * server's first reply byte: 1 accepted, 0 refused; null when the server closed the connection.
 */
function setUp(socket) {
  const reply = new Promise((resolve) => {
    socket.once('data', (data) => resolve(data[0]));
    socket.once('close', () => resolve(null));
    socket.once('error', () => resolve(null));
  });
  socket.write(Buffer.from([0x6c, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0]));
  return withTimeout(reply, WAIT_MS, 'the set-up reply');
}

/** Runs a whole X client on `display` (it connects, asks, leaves); answers whether it got through. */
function wholeClient(display) {
  try {
    execFileSync('xdpyinfo', [], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore', timeout: WAIT_MS });
    return true;
  } catch {
    return false;
  }
}

describe('the X server of a run', () => {
  it('keeps a client that is still connecting when the last other client leaves', async () => {
    const run = await prepareRun({});
    const display = run.env.DISPLAY;
    const socket = await connecting(display);
    try {
      assert.equal(wholeClient(display), true, 'a client alone on the server');
      // A second one only to be sure the server has dealt with the first one's leaving (a server that
      // resets on it, resets before it takes this one's set-up), whether or not it gets through.
      wholeClient(display);
      assert.equal(await setUp(socket), 1, 'the connecting client is accepted');
    } finally {
      socket.destroy();
      run.remove();
    }
  });
});
