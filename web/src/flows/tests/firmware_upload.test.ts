import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { event_bus } from '../../event_bus';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import { t } from '../../i18n';
import { connection_broke } from '../connection';
import { MAX_IMAGE_BYTES, UPLOAD_PROGRESS_EVENT, upload_firmware, upload_percent, upload_progress } from '../firmware_upload';
import { quiet_console, statuses, world, type FlowWorld } from './setup';

beforeEach(() => quiet_console());
afterEach(() => vi.restoreAllMocks());

describe('the progress figure', () => {
  const L = 4100;
  const cases = [
    { event: [0, 1], percent: 0 },
    { event: [60, 1], percent: 2 },
    { event: [L, 1], percent: 89 },
    { event: [0, 2], percent: 89 },
    { event: [L / 2, 2], percent: 95 },
    { event: [L, 2], percent: 100 },
    { event: [L, 3], percent: 0 },
    { event: [L, 0], percent: 0 },
    // Offsets beyond the image never show more than the whole.
    { event: [2 * L, 1], percent: 100 },
    { event: [65535, 2], percent: 100 },
  ];
  it.each(cases)('[$event] of an image of 4100 bytes: $percent %', ({ event: [offset, phase], percent }) => {
    expect(upload_percent(L, offset, phase)).toBe(percent);
  });

  it.each([513, 1000, 65536, 70001, 200000])('an image of %i bytes: 89 % after programming, 100 % after verifying', (length) => {
    expect([upload_percent(length, length, 1), upload_percent(length, 0, 2), upload_percent(length, length, 2)]).toEqual([89, 89, 100]);
  });

  it('never moves backwards and ignores what is no [offset, phase] pair', () => {
    const progress = upload_progress(120);
    const events: unknown[] = [[60, 1], [120, 1], [0, 1], 'junk', [1], [0, 2], [60, 2], [null, 2], [120, 2]];
    expect(events.map(progress)).toEqual([45, 89, 89, 89, 89, 89, 95, 95, 100]);
  });
});

describe('uploading an image', () => {
  const IMAGE = new Uint8Array(600).map((_, i) => i % 256);
  let w: FlowWorld;
  let notices: { error: string[]; info: string[] };
  let shown: number[];
  const upload = (file: Blob = new Blob([IMAGE])) =>
    upload_firmware(file, (p) => shown.push(p), {
      error: (text) => notices.error.push(text),
      info: (text) => notices.info.push(text),
    });

  function upload_mode(answers: Record<string, unknown>) {
    w = world(answers);
    notices = { error: [], info: [] };
    shown = [];
    const main = useMainStore();
    main.developer_mode = true;
    main.iap_connected = true;
    event_bus.on('connection-broke', connection_broke);
  }

  /** An iap_flush whose core reports the events given while it runs. */
  const flush_reporting = (events: number[][]) => () => {
    for (const e of events) w.bridge.emit(UPLOAD_PROGRESS_EVENT, e);
    return null;
  };

  it('a refused image shows the toast, sends nothing more and stays in upload mode', async () => {
    upload_mode({ iap_start: 0 });
    expect(await upload()).toBe('rejected');
    expect(w.bridge.commands()).toEqual(['iap_start']);
    expect(notices).toEqual({ error: ['Firmware file mismatch, please check'], info: [] });
    expect([useMainStore().developer_mode, useMainStore().iap_connected]).toEqual([true, true]);
    expect(shown).toEqual([]);
  });

  it('the file\'s bytes go to the core in file order', async () => {
    upload_mode({ iap_start: 0 });
    await upload();
    expect(w.bridge.calls.find((c) => c.cmd === 'iap_start')?.args).toEqual({ data: Array.from(IMAGE) });
  });

  it('a finished upload shows its progress, tells the user and ends the upload mode', async () => {
    upload_mode({ iap_start: 600, iap_flush: () => flush_reporting([[300, 1], [600, 1], [0, 1], [600, 2]])() });
    expect(await upload()).toBe('finished');
    expect(w.bridge.commands()).toEqual(['iap_start', 'iap_flush']);
    expect(shown).toEqual([0, 45, 89, 89, 100]);
    expect(notices).toEqual({ error: [], info: ['Firmware uploaded successfully, device restarted'] });
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([null]);
    expect(statuses(w)).toEqual([['default', t('device_disconnected')]]);
    expect([useMainStore().developer_mode, useMainStore().iap_connected]).toEqual([false, false]);
  });

  it('a failed upload breaks the connection with the boot loader\'s error', async () => {
    upload_mode({ iap_start: 600, iap_flush: fail('iap', 'command failed Verify') });
    expect(await upload()).toBe('failed');
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: 'command failed Verify' })]]);
    expect(notices).toEqual({ error: [], info: [] });
    expect(useMainStore().iap_connected).toBe(false);
  });

  it('a failed start breaks the connection too', async () => {
    upload_mode({ iap_start: fail('device_disconnected') });
    expect(await upload()).toBe('failed');
    expect(w.bridge.commands()).toEqual(['iap_start']);
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: t('device_disconnected') })]]);
  });

  it.each([
    { name: 'the largest image the boot loader takes goes to the core', size: MAX_IMAGE_BYTES, sent: ['iap_start'], error: [] },
    { name: 'an image one byte larger is refused as too large before anything is sent', size: MAX_IMAGE_BYTES + 1, sent: [], error: ['Firmware file too large'] },
  ])('$name', async ({ size, sent, error }) => {
    upload_mode({ iap_start: size, iap_flush: null });
    await upload(new Blob([new Uint8Array(size)]));
    expect(w.bridge.commands().slice(0, 1)).toEqual(sent);
    expect(notices.error).toEqual(error);
  });

  it('a file that cannot be read is refused before anything is sent', async () => {
    upload_mode({});
    const unreadable = { arrayBuffer: () => Promise.reject(new Error('gone')) } as unknown as Blob;
    expect(await upload(unreadable)).toBe('rejected');
    expect(w.bridge.commands()).toEqual([]);
    expect(notices.error).toEqual(['Firmware file mismatch, please check']);
  });

  it('each upload follows only its own progress events, whatever its end', async () => {
    for (const iap_flush of [null, fail('iap', 'device_disconnected')]) {
      upload_mode({ iap_start: 600, iap_flush });
      await upload();
      // Events of that upload that arrive late reach nobody.
      w.bridge.emit(UPLOAD_PROGRESS_EVENT, [600, 2]);
      expect(shown).toEqual([0]);
    }
    // The next upload starts from nothing, with its own image length.
    upload_mode({ iap_start: 1200, iap_flush: () => flush_reporting([[600, 1]])() });
    await upload();
    expect(shown).toEqual([0, 45]);
  });
});
