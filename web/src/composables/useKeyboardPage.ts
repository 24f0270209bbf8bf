// The 64-key keyboard page while it is shown: its own state, its bus handlers and its live-value
// poll, all withdrawn when the page is taken down.
import { onUnmounted } from 'vue';
import { calibrate_selected } from '../flows/keyboard_calibration';
import {
  choose_mode,
  drop_dragged,
  edit_travel,
  fetch_defaults,
  modify_key,
  new_keyboard_page,
  refresh,
  save_config,
  select_keys,
  set_bottom_dz,
  start_live_values,
  switch_layer,
  sync_config,
  toggle_travel_key,
} from '../flows/keyboard_page';
import type { KeyValue } from '../client/types';
import type { KeyboardMode } from '../stores/keyboard';
import type { TravelSettings } from '../keyboard/travel';
import { event_bus } from '../event_bus';
import { useDeviceStore } from '../stores/device';
import { useKeyboardStore } from '../stores/keyboard';
import { useMainStore } from '../stores/main';
import { useBus } from './useBus';
import { useUi } from './useUi';

export function useKeyboardPage() {
  const ui = useUi();
  const page = new_keyboard_page();
  refresh(page);
  useBus({
    'get-default-config': () => void fetch_defaults(page),
    'save-config': () => void save_config(),
    'sync-config': () => void sync_config(page, ui),
    'key-select': () => select_keys(page),
    'key-str-modify': (change) => modify_key(page, ui, change),
  });
  onUnmounted(start_live_values());

  return {
    page,
    main: useMainStore(),
    device: useDeviceStore(),
    keyboard: useKeyboardStore(),
    choose_mode: (mode: KeyboardMode) => void choose_mode(page, mode),
    toggle_travel_key,
    edit_travel: (settings: TravelSettings) => edit_travel(page, settings),
    clear_key: (index: number) => event_bus.emit('key-str-modify', { index, currentKey: null }),
    hover_key: (index: number) => (page.hovered = index),
    drag_start: (binding: KeyValue) => (page.dragged = binding),
    drag_end: () => drop_dragged(page, ui),
    switch_layer: () => switch_layer(page),
    calibrate_selected: () => void calibrate_selected(),
    set_bottom_dz,
  };
}
