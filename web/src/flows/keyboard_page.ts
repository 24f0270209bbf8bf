// What the 64-key keyboard page does: its bus handlers (defaults, save, sync, selection, binding),
// the mode menu, the layer switch, the travel panel's edits and the live-value poll.
import { reactive } from 'vue';
import { get_default_key_config_kb, save_key_config_kb, set_key_config_kb } from '../client/commands';
import { error_text } from '../client/error_text';
import type { KeyValue } from '../client/types';
import type { OnOff } from '../device/on_off';
import { needs_check } from '../device/thresholds';
import { event_bus, type BusEvents } from '../event_bus';
import { t } from '../i18n';
import { bind_key, shown_bindings, type Layer } from '../keyboard/layers';
import type { LiveDisplay } from '../keyboard/live_text';
import { copy_settings, selection_settings, type TravelSettings } from '../keyboard/travel';
import { useDeviceStore } from '../stores/device';
import { useKeyboardStore, type KeyboardMode } from '../stores/keyboard';
import { useMainStore } from '../stores/main';
import { show_busy, show_status } from './status';
import { poll, without_waiting } from './timing';
import type { Ui } from './ui';

export const LIVE_VALUE_POLL_MS = 100;
export const DEFAULT_TOTAL_TRAVEL_MM = 4;

/** The state of one page, made afresh each time the page is set up. */
export interface KeyboardPage {
  /** The layer in view in the binding mode. */
  layer: Layer;
  /** The selected keys, ascending, as of the last `key-select`. */
  selection: number[];
  /** What the travel panel edits; null while nothing is selected. */
  settings: TravelSettings | null;
  /** The binding being dragged from the palette. */
  dragged: KeyValue | null;
  /** The key under the pointer in the binding mode, -1 for none. */
  hovered: number;
  live_display: LiveDisplay;
  /** Millimetres; null while the field is empty. */
  total_travel: number | null;
}

export function new_keyboard_page(): KeyboardPage {
  return reactive<KeyboardPage>({
    layer: 0,
    selection: [],
    settings: null,
    dragged: null,
    hovered: -1,
    live_display: 0,
    total_travel: DEFAULT_TOTAL_TRAVEL_MM,
  });
}

/** Draws the layer in view in the binding mode, the normal layer in every other mode. */
export function refresh(page: KeyboardPage): void {
  const config = useDeviceStore().device_config;
  if (!config) return;
  const keyboard = useKeyboardStore();
  keyboard.showkeys = shown_bindings(config, keyboard.mode === 1 ? page.layer : 0);
}

function unselect_all(page: KeyboardPage): void {
  useKeyboardStore().selectAllKey(false);
  page.settings = null;
}

/** `get-default-config`: the keyboard's defaults replace the shown configuration until the next sync. */
export async function fetch_defaults(page: KeyboardPage): Promise<void> {
  const device = useDeviceStore();
  event_bus.emit('loading');
  if (device.is_tamsel) {
    try {
      device.extract_key_config_tamsel(await get_default_key_config_kb());
      refresh(page);
      unselect_all(page);
      show_status('success', 'reset_success');
      event_bus.emit('sync-btn-highlight', true);
    } catch (e) {
      event_bus.emit('connection-broke', e);
    }
  }
  event_bus.emit('loaded');
}

/** `save-config`: the keyboard stores the configuration it was last sent. */
export async function save_config(): Promise<void> {
  event_bus.emit('loading');
  if (useDeviceStore().is_tamsel) {
    try {
      await save_key_config_kb();
      show_status('success', 'sync_success');
    } catch (e) {
      event_bus.emit('connection-broke', e);
    }
  }
  event_bus.emit('loaded');
}

/**
 * `sync-config`: writes the whole configuration; saves it at once unless a travel value is below its
 * limit, in which case the user is asked to check the keyboard and save from the header.
 */
export async function sync_config(page: KeyboardPage, ui: Ui): Promise<void> {
  const main = useMainStore();
  const device = useDeviceStore();
  show_busy('syncing_config');
  if (device.is_tamsel) {
    try {
      if (device.device_config && needs_check.kb(device.device_config)) main.need_check = true;
      const sent = device.store_key_config_tamsel();
      await set_key_config_kb(sent);
      device.extract_key_config_tamsel(sent);
      if (main.need_check) {
        show_status('warning', 'applied_config');
        ui.warn(t('check_config_msg'));
      } else {
        event_bus.emit('save-config');
      }
      refresh(page);
      unselect_all(page);
    } catch (e) {
      event_bus.emit('connection-broke', e);
      show_status('error', 'sync_error', { e: error_text(t, e) });
    }
  }
  event_bus.emit('sync-btn-highlight', false);
  event_bus.emit('loaded');
}

/** `key-select`: the selection list and the travel panel follow the selection flags. */
export function select_keys(page: KeyboardPage): void {
  const device = useDeviceStore();
  if (!device.is_tamsel) return;
  page.selection = useKeyboardStore().selectedKeys();
  page.settings = device.device_config ? selection_settings(device.device_config.keys, page.selection) : null;
}

/** A travel cell was clicked. */
export function toggle_travel_key(index: number): void {
  const key = useKeyboardStore().keyVarsRefs[index];
  if (!key) return;
  key.isSelected = !key.isSelected;
  event_bus.emit('key-select');
}

/** The travel panel was edited: its four values go to every selected key. */
export function edit_travel(page: KeyboardPage, settings: TravelSettings): void {
  page.settings = settings;
  const config = useDeviceStore().device_config;
  if (config) copy_settings(config.keys, page.selection, settings);
}

/** `key-str-modify`: binds a key on the layer in view, in the binding mode only. */
export function modify_key(page: KeyboardPage, ui: Ui, { index, currentKey }: BusEvents['key-str-modify']): void {
  const device = useDeviceStore();
  const config = device.device_config;
  if (!device.is_tamsel || !config || useKeyboardStore().mode !== 1) return;
  const outcome = bind_key(config, page.layer, index, currentKey);
  if (outcome !== 'bound') ui.warn(t(outcome));
  refresh(page);
}

/** The palette's drag ended: the dragged binding goes to the key under the pointer, if any. */
export function drop_dragged(page: KeyboardPage, ui: Ui): void {
  if (page.hovered !== -1 && page.dragged) {
    modify_key(page, ui, { index: page.hovered, currentKey: page.dragged });
  }
  page.dragged = null;
}

export function switch_layer(page: KeyboardPage): void {
  page.layer = page.layer === 0 ? 1 : 0;
  refresh(page);
}

/** The mode menu: reads what the new mode shows, then draws the keys; a failed read breaks the connection. */
export async function choose_mode(page: KeyboardPage, mode: KeyboardMode): Promise<void> {
  const keyboard = useKeyboardStore();
  keyboard.mode = mode;
  // Clicks in calibration mode change the selection without `key-select`.
  select_keys(page);
  try {
    await keyboard.updateKey();
  } catch (e) {
    event_bus.emit('connection-broke', e);
    return;
  }
  refresh(page);
}

/**
 * Reads the live values every 100 ms while the keyboard is connected and the page shows them; a
 * tick is skipped while the previous read still waits. A failed read breaks the connection, unless
 * the connection is already gone or the poll was stopped. Answers the function that stops the poll.
 */
export function start_live_values(): () => void {
  const device = useDeviceStore();
  const keyboard = useKeyboardStore();
  const live = poll(LIVE_VALUE_POLL_MS, async (live) => {
    if (!device.connected || keyboard.mode !== 3) return;
    try {
      await keyboard.updateKey();
    } catch (e) {
      if (!live.stopped && device.connected) event_bus.emit('connection-broke', e);
    }
  });
  return () => live.stop();
}

/** The bottom dead-zone switch: an interface setting, written to the settings file at once. */
export function set_bottom_dz(value: OnOff): void {
  const main = useMainStore();
  main.bottom_dz_available = value;
  without_waiting(main.save(), 'saving the settings');
}
