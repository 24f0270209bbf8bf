import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import { t } from '../../i18n';
import { connection_broke } from '../connection';
import { choose_language, erase_or_reset, fetch_defaults_later, leave_developer_mode, save_config, sync_raw_config } from '../header_actions';
import { entry, quiet_console, statuses, world } from './setup';

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function connected(name: string) {
  const device = useDeviceStore();
  device.device_hid_info = entry(name, '0.1.1');
  device.connected = true;
  device.raw_config = '[key]';
  useMainStore().developer_mode = true;
  event_bus.on('connection-broke', connection_broke);
}

describe('developer actions', () => {
  const resets = [
    { name: 'Brinvex', commands: ['erase_firmware_4k'] },
    { name: 'Tamsel', commands: ['erase_firmware_kb'] },
    { name: 'Brinvex SE v2', commands: ['clear_config_3k', 'reset_device_3k'] },
    { name: 'Brinvex SE v2.1', commands: ['clear_config_21se', 'reset_device_21se'] },
  ];
  it.each(resets)('erase or reset of $name ends the connection quietly', async ({ name, commands }) => {
    const w = world(Object.fromEntries(commands.map((c) => [c, null])));
    connected(name);
    await erase_or_reset();
    expect(w.bridge.commands()).toEqual(commands);
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([null]);
    expect(statuses(w)).toEqual([['default', t('device_disconnected')]]);
    expect([useDeviceStore().connected, useMainStore().developer_mode]).toEqual([false, false]);
  });

  it('a failed reset breaks the connection with its error and resets nothing more', async () => {
    const w = world({ clear_config_3k: fail('brinvex', 'invalid_packet') });
    connected('Brinvex SE v2');
    await erase_or_reset();
    expect(w.bridge.commands()).toEqual(['clear_config_3k']);
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: t('invalid_packet') })]]);
  });

  it('a raw sync that works reports success', async () => {
    const w = world({ save_raw_config_21se: null });
    connected('Brinvex SE v2.1');
    await sync_raw_config();
    expect(w.events.map((e) => e.name)).toEqual(['header-loading', 'header-msg-update']);
    expect(statuses(w)).toEqual([['success', t('sync_success')]]);
    expect(useDeviceStore().connected).toBe(true);
  });

  it('a failed raw sync ends with the sync-error text, after the connection error', async () => {
    const w = world({ save_raw_config_kb: fail('brinvex', 'empty_config') });
    connected('Tamsel');
    await sync_raw_config();
    expect(statuses(w)).toEqual([
      ['error', t('connection_broke', { e: 'empty_config' })],
      ['error', t('sync_error', { e: 'empty_config' })],
    ]);
    expect(useDeviceStore().connected).toBe(false);
  });

  it('leaving developer mode drops the connection', () => {
    const w = world({});
    connected('Brinvex');
    leave_developer_mode();
    expect(useMainStore().developer_mode).toBe(false);
    expect(useDeviceStore().connected).toBe(false);
    expect(statuses(w)).toEqual([['default', t('device_disconnected')]]);
  });
});

describe('normal-mode actions', () => {
  it('defaults are asked for 250 ms after the click', async () => {
    vi.useFakeTimers();
    const w = world({});
    fetch_defaults_later();
    await vi.advanceTimersByTimeAsync(249);
    expect(w.events).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(w.events.map((e) => e.name)).toEqual(['get-default-config']);
  });

  it('save asks the pages to save and clears the pending check', () => {
    const w = world({});
    useMainStore().need_check = true;
    save_config();
    expect(w.events.map((e) => e.name)).toEqual(['save-config']);
    expect(useMainStore().need_check).toBe(false);
  });
});

describe('choosing a language', () => {
  it('switches, saves and puts the new not-connected text in the status, whatever it said', () => {
    const w = world({});
    const main = useMainStore();
    main.status = 'error';
    main.status_str = 'Connection error';
    choose_language('ja');
    expect(main.lang).toBe('ja');
    expect(main.status_str).toBe(t('device_disconnected'));
    expect(w.bridge.calls.map((c) => c.cmd)).toContain('platform:store.load');
  });
});
