// What the three small-pad pages do differently, as data: the commands of each family, its
// converters, which keys have travel, and which further caps stand beside them. The pages, their
// bus handlers and their key areas are written once over this table.
import * as client from '../client/commands';
import type { Key21se, Key3k, Key4k, Light21se, Light3k, Light4k, PadKeyConfig } from '../client/types';
import type { PadKey } from '../device/pad_key';
import type { PadLight } from '../device/pad_light';
import { needs_check } from '../device/thresholds';
import type { useDeviceStore } from '../stores/device';

export type PadFamily = '4k' | '3k' | '21se';
type DeviceStore = ReturnType<typeof useDeviceStore>;

/** A cap of a key area: a key with travel, the SE v2 side button (index -1) or an SE v2.1 plain key. */
export interface Cap {
  kind: 'main' | 'side' | 'plain';
  index: number;
}

/** One entry of a key map's row: a key, or an invisible gap of its width when it has no name. */
export interface KeyMapEntry {
  name?: string;
  width: number;
  index?: number;
}
export type KeyMap = KeyMapEntry[][];

export const keymap_4k: KeyMap = [
  [
    { name: 'Z', width: 1, index: 0 },
    { name: 'X', width: 1, index: 1 },
    { name: '.', width: 1, index: 2 },
    { width: 0.5 },
    { name: 'Esc', width: 1, index: 3 },
  ],
];

export const keymap_se: KeyMap = [
  [
    { name: 'Z', width: 1, index: 0 },
    { name: 'X', width: 1, index: 1 },
    { name: '.', width: 1, index: 2 },
  ],
];

export interface PadPageFamily {
  family: PadFamily;
  keymap: KeyMap;
  /** The caps beside the key map, each 0.75 units wide. */
  further_caps: readonly Cap[];
  /** Units wide of the cap that shows a whole binding. */
  key_show_width: number;
  /** The travel panel keeps a fixed place, which says "Please select a key first" while it is empty. */
  fixed_travel_area: boolean;
  calibrate(): Promise<unknown>;
  get_default_key(): Promise<PadKey>;
  get_default_light(): Promise<PadLight>;
  set_key(config: PadKey): Promise<unknown>;
  set_light(config: PadLight): Promise<unknown>;
  save_key(): Promise<unknown>;
  save_light(): Promise<unknown>;
  store_key(device: DeviceStore): PadKey;
  extract_key(device: DeviceStore, config: PadKey): void;
  store_light(device: DeviceStore): PadLight;
  extract_light(device: DeviceStore, config: PadLight): void;
  /** A travel value below its limit: the sync asks for a check before saving. */
  needs_check(config: PadKey): boolean;
  /** The keys with travel values, which "Apply to all keys" copies between. */
  travel_keys(config: PadKey): PadKeyConfig[];
  /** The list of key codes a cap is bound to; a holder whose `key_data` can be replaced. */
  binding(config: PadKey, cap: Cap): { get(): number[]; set(codes: number[]): void } | undefined;
}

const holder = (o: { key_data: number[] } | undefined) =>
  o && { get: () => o.key_data, set: (codes: number[]) => void (o.key_data = codes) };

export const PAD_4K: PadPageFamily = {
  family: '4k',
  keymap: keymap_4k,
  further_caps: [],
  key_show_width: 4.2,
  fixed_travel_area: false,
  calibrate: client.calibration_key_4k,
  get_default_key: client.get_default_key_config_4k,
  get_default_light: client.get_default_light_config_4k,
  set_key: (c) => client.set_key_config_4k(c as Key4k),
  set_light: (c) => client.set_light_config_4k(c as Light4k),
  save_key: client.save_key_config_4k,
  save_light: client.save_light_config_4k,
  store_key: (d) => d.store_key_config_v2(),
  extract_key: (d, c) => d.extract_key_config_v2(c as Key4k),
  store_light: (d) => d.store_light_config_v2(),
  extract_light: (d, c) => d.extract_light_config_v2(c as Light4k),
  needs_check: (c) => needs_check['4k'](c as Key4k),
  travel_keys: (c) => (c as Key4k).keys,
  binding: (c, cap) => (cap.kind === 'main' ? holder((c as Key4k).keys[cap.index]) : undefined),
};

export const PAD_3K: PadPageFamily = {
  family: '3k',
  keymap: keymap_se,
  further_caps: [{ kind: 'side', index: -1 }],
  key_show_width: 3.87,
  fixed_travel_area: true,
  calibrate: client.calibration_key_3k,
  get_default_key: client.get_default_key_config_3k,
  get_default_light: client.get_default_light_config_3k,
  set_key: (c) => client.set_key_config_3k(c as Key3k),
  set_light: (c) => client.set_light_config_3k(c as Light3k),
  save_key: client.save_key_config_3k,
  save_light: client.save_light_config_3k,
  store_key: (d) => d.store_key_config_v2se(),
  extract_key: (d, c) => d.extract_key_config_v2se(c as Key3k),
  store_light: (d) => d.store_light_config_v2se(),
  extract_light: (d, c) => d.extract_light_config_v2se(c as Light3k),
  needs_check: (c) => needs_check['3k'](c as Key3k),
  travel_keys: (c) => (c as Key3k).keys,
  binding(c, cap) {
    const config = c as Key3k;
    if (cap.kind === 'main') return holder(config.keys[cap.index]);
    if (cap.kind === 'side') return { get: () => config.side_btn, set: (codes) => void (config.side_btn = codes) };
    return undefined;
  },
};

export const PAD_21SE: PadPageFamily = {
  family: '21se',
  keymap: keymap_se,
  further_caps: [0, 1, 2].map((index) => ({ kind: 'plain', index })),
  key_show_width: 5.23,
  fixed_travel_area: true,
  calibrate: client.calibration_key_21se,
  get_default_key: client.get_default_key_config_21se,
  get_default_light: client.get_default_light_config_21se,
  set_key: (c) => client.set_key_config_21se(c as Key21se),
  set_light: (c) => client.set_light_config_21se(c as Light21se),
  save_key: client.save_key_config_21se,
  save_light: client.save_light_config_21se,
  store_key: (d) => d.store_key_config_v21se(),
  extract_key: (d, c) => d.extract_key_config_v21se(c as Key21se),
  store_light: (d) => d.store_light_config_v21se(),
  extract_light: (d, c) => d.extract_light_config_v21se(c as Light21se),
  needs_check: (c) => needs_check['21se'](c as Key21se),
  travel_keys: (c) => (c as Key21se).hall_keys,
  binding(c, cap) {
    const config = c as Key21se;
    if (cap.kind === 'main') return holder(config.hall_keys[cap.index]);
    if (cap.kind === 'plain') return holder(config.normal_keys[cap.index]);
    return undefined;
  },
};

export const PAD_PAGES: Record<PadFamily, PadPageFamily> = { '4k': PAD_4K, '3k': PAD_3K, '21se': PAD_21SE };
