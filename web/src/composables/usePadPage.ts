// A small-pad page while it is shown: its four bus handlers, withdrawn when the page is taken down.
import { computed } from 'vue';
import { PAD_PAGES, type PadFamily } from '../flows/pad_families';
import { calibrate, fetch_defaults, save_config, sync_config } from '../flows/pad_page';
import { useDeviceStore } from '../stores/device';
import { useBus } from './useBus';
import { useUi } from './useUi';

export function usePadPage(family: PadFamily) {
  const f = PAD_PAGES[family];
  const ui = useUi();
  const device = useDeviceStore();
  useBus({
    'calibration-key': () => void calibrate(f),
    'get-default-config': () => void fetch_defaults(f),
    'save-config': () => void save_config(f),
    'sync-config': () => void sync_config(f, ui),
  });
  return { f, device, ready: computed(() => !!device.key_config && !!device.light_config) };
}
