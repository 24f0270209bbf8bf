// A connected small pad over a fake program, for the small-pad pages' flow tests.
import type { Key21se, Key3k, Key4k, Light3k, Light4k } from '../../client/types';
import { key_21se, key_3k, key_4k, light_3k, light_4k } from '../../device/tests/fixtures';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import type { Answer } from '../../testing/fake_bridge';
import { PAD_PAGES, type PadFamily } from '../pad_families';
import { calibrate, fetch_defaults, save_config, sync_config } from '../pad_page';
import { entry, world, type FlowWorld } from './setup';

export const DEVICE_NAMES: Record<PadFamily, string> = { '4k': 'Brinvex', '3k': 'Brinvex SE v2', '21se': 'Brinvex SE v2.1' };

export interface PadRecords {
  key: Key4k | Key3k | Key21se;
  light: Light4k | Light3k;
}

export function pad_records(family: PadFamily): PadRecords {
  if (family === '4k') return { key: key_4k(), light: light_4k() };
  if (family === '3k') return { key: key_3k(), light: light_3k() };
  return { key: key_21se(), light: light_3k({ lighting_mode: 7 }) };
}

/** Every command of a family's page answered as a pad that takes everything does. */
export function pad_answers(family: PadFamily, defaults: PadRecords): Record<string, Answer> {
  return {
    [`calibration_key_${family}`]: null,
    [`get_default_key_config_${family}`]: defaults.key,
    [`get_default_light_config_${family}`]: defaults.light,
    [`set_key_config_${family}`]: null,
    [`set_light_config_${family}`]: null,
    [`save_key_config_${family}`]: null,
    [`save_light_config_${family}`]: null,
  };
}

/**
 * `family`'s pad connected with `records` read from it, and the pages of `pages` set up with their
 * bus handlers, as the view switch leaves them.
 */
export function pad_world(
  family: PadFamily,
  records: PadRecords = pad_records(family),
  answers: Record<string, Answer> = {},
  pages: PadFamily[] = [family],
): FlowWorld {
  const w = world({ ...pad_answers(family, pad_records(family)), ...answers });
  const device = useDeviceStore();
  const f = PAD_PAGES[family];
  device.device_hid_info = entry(DEVICE_NAMES[family], '0.1.1');
  f.extract_key(device, records.key);
  f.extract_light(device, records.light);
  device.connected = true;
  for (const page of pages) {
    const p = PAD_PAGES[page];
    event_bus.on('calibration-key', () => void calibrate(p));
    event_bus.on('get-default-config', () => void fetch_defaults(p));
    event_bus.on('save-config', () => void save_config(p));
    event_bus.on('sync-config', () => void sync_config(p, w.ui));
  }
  w.events.length = 0;
  return w;
}

/** The arguments' `config` of every call of `cmd`. */
export function sent_configs<T>(w: FlowWorld, cmd: string): T[] {
  return w.bridge.calls.filter((c) => c.cmd === cmd).map((c) => c.args.config as T);
}
