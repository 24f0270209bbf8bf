import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Version } from '../../client/types';
import { useDeviceStore } from '../../stores/device';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import { t } from '../../i18n';
import { continue_upgrade, update_from_header, update_listed_pad } from '../firmware_update';
import { check_for_update } from '../update_check';
import { entry, quiet_console, statuses, world } from './setup';

const release = (version: string): Version => ({
  version,
  infomation: { notes: '', date: '', platforms: { 'macos-app': null, 'linux-appimage': null, 'windows-x86_64': null } },
});

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the program update check', () => {
  it('asks once with the first release as listed and the update text', async () => {
    const list = [release('1.0.0'), release('1.2.0')];
    const w = world({ get_latest_version: list, check_update: true, open_update_url: null });
    await check_for_update();
    expect(w.bridge.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['get_latest_version', {}],
      ['check_update', { version: list }],
      ['open_update_url', { version: list[0], str: t('update_warning') }],
    ]);
    expect(useMainStore().version_info).toEqual(list);
  });

  it('an empty list asks nothing but counts as fetched', async () => {
    const w = world({ get_latest_version: [] });
    await check_for_update();
    expect(w.bridge.commands()).toEqual(['get_latest_version']);
    expect(useMainStore().version_info).toEqual([]);
  });

  it('no newer release asks nothing', async () => {
    const w = world({ get_latest_version: [release('1.1.0')], check_update: false });
    await check_for_update();
    expect(w.bridge.commands()).toEqual(['get_latest_version', 'check_update']);
  });

  it('no network ends the check quietly', async () => {
    const w = world({ get_latest_version: fail('network', 'timed out') });
    await check_for_update();
    expect(useMainStore().version_info).toBeUndefined();
    expect(w.events).toEqual([]);
  });
});

describe('continuing an upgrade from the list', () => {
  it('a keyboard boot loader on Linux: this platform is not supported', async () => {
    const w = world({});
    await continue_upgrade(entry('Tamsel', 'IAP'));
    expect(statuses(w)).toEqual([['error', t('unsupported_platform')]]);
    expect(w.bridge.commands()).toEqual([]);
  });

  it('a keyboard boot loader on Windows starts the updater and shows nothing', async () => {
    const w = world({ update_firmware_call: null }, [], 'windows');
    await continue_upgrade(entry('Tamsel', 'IAP'));
    expect(w.bridge.commands()).toEqual(['update_firmware_call']);
    expect(statuses(w)).toEqual([]);
  });

  it('a pad boot loader is opened and, 300 ms later, upload mode begins', async () => {
    vi.useFakeTimers();
    const w = world({ connect_device: true });
    const done = continue_upgrade(entry('Brinvex', 'IAP'));
    await vi.advanceTimersByTimeAsync(299);
    expect(useMainStore().iap_connected).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect([useMainStore().developer_mode, useMainStore().iap_connected]).toEqual([true, true]);
    expect(statuses(w)).toEqual([['warning', t('iap_connected')]]);
  });

  it('another name is not supported', async () => {
    const w = world({});
    await continue_upgrade(entry('Brinvex SE v2', 'IAP'));
    expect(statuses(w)).toEqual([['error', t('device_not_support')]]);
  });
});

describe('updating a listed 4-key pad', () => {
  it('No leaves the pad untouched', async () => {
    const w = world({ connect_device: true }, [false]);
    await update_listed_pad(entry('Brinvex', '0.0.1'), w.ui);
    expect(w.bridge.commands()).toEqual(['connect_device']);
    expect(statuses(w)).toEqual([['default', t('device_disconnected')]]);
  });

  it('Yes erases, waits a second, opens the boot loader and enters upload mode', async () => {
    vi.useFakeTimers();
    const w = world({ connect_device: true, erase_firmware_4k: null, connect_iap: null }, [true]);
    const done = update_listed_pad(entry('Brinvex', '0.0.1'), w.ui);
    await vi.advanceTimersByTimeAsync(999);
    expect(w.bridge.commands()).toEqual(['connect_device', 'erase_firmware_4k']);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(w.bridge.commands()).toEqual(['connect_device', 'erase_firmware_4k', 'connect_iap']);
    expect([useMainStore().developer_mode, useMainStore().iap_connected]).toEqual([true, true]);
  });

  it('a failed boot-loader connect breaks the connection', async () => {
    vi.useFakeTimers();
    const w = world({ connect_device: true, erase_firmware_4k: null, connect_iap: fail('device_not_found') }, [true]);
    const done = update_listed_pad(entry('Brinvex', '0.0.1'), w.ui);
    await vi.advanceTimersByTimeAsync(1000);
    await done;
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([{ type: 'device_not_found' }]);
  });
});

describe('the header\'s firmware update', () => {
  it('a pad waiting in its boot loader goes straight to upload mode', async () => {
    const w = world({ connect_iap: null });
    await update_from_header(w.ui);
    expect(w.bridge.commands()).toEqual(['connect_iap']);
    expect(useMainStore().iap_connected).toBe(true);
    expect(w.questions).toEqual([]);
  });

  it('only an SE v2 pad attached: not supported', async () => {
    const w = world({ connect_iap: fail('device_not_found'), connect_4k: false, connect_3k: true, get_device_info_3k: { name: 'Brinvex SE v2', version: '0.1.1' } });
    await update_from_header(w.ui);
    expect(w.bridge.commands()).toEqual(['connect_iap', 'connect_4k', 'connect_3k', 'get_device_info_3k']);
    expect(statuses(w).at(-1)).toEqual(['error', t('device_not_support')]);
  });

  it('nothing attached: device not found', async () => {
    const w = world({ connect_iap: fail('device_not_found'), connect_4k: false, connect_3k: false, connect_kb: false, connect_21se: false });
    await update_from_header(w.ui);
    expect(statuses(w).at(-1)).toEqual(['error', t('connection_broke', { e: t('device_not_found') })]);
    expect(useDeviceStore().device_info).toBeUndefined();
  });

  it('a 4-key pad is offered the erase', async () => {
    const w = world({ connect_iap: fail('device_not_found'), connect_4k: true, get_device_info_4k: { name: 'Brinvex', version: '0.1.1' } }, [false]);
    await update_from_header(w.ui);
    expect(w.questions.map((q) => q.content)).toEqual([t('device_update_warn')]);
    expect(statuses(w).at(-1)).toEqual(['default', t('device_disconnected')]);
  });
});
