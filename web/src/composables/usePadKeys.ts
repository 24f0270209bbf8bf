// The key area of a small-pad page: the selection, key capture for the selected cap, the travel
// panel's key and "Apply to all keys". Starts with nothing selected each time the area is created.
import { useMessage } from 'naive-ui';
import { computed, ref } from 'vue';
import type { PadKeyConfig } from '../client/types';
import type { Cap, PadPageFamily } from '../flows/pad_families';
import {
  apply_to_all,
  cap_label,
  click_cap,
  codes_of,
  same_cap,
  set_travel,
  travel_key,
  whole_binding,
  type TravelField,
} from '../flows/pad_keys';
import { t } from '../i18n';
import { useDeviceStore } from '../stores/device';
import { useKeyCapture } from './useKeyCapture';

export function usePadKeys(f: PadPageFamily) {
  const device = useDeviceStore();
  const message = useMessage();
  const capture = useKeyCapture();
  const selected = ref<Cap | null>(null);

  function click(cap: Cap): void {
    const outcome = click_cap(selected.value, cap);
    if (outcome === 'capture') {
      capture.start(codes_of(f, device.key_config, cap), (codes) => {
        if (device.key_config) f.binding(device.key_config, cap)?.set(codes);
      });
      return;
    }
    selected.value = cap;
    if (outcome === 'selected_without_travel') message.info(t('click_again_to_bind_key'));
  }

  function apply_all(): void {
    if (apply_to_all(f, device.key_config, selected.value)) message.success(t('apply_done'));
  }

  return {
    selected,
    capture,
    is_selected: (cap: Cap) => same_cap(selected.value, cap),
    label: (cap: Cap) => cap_label(codes_of(f, device.key_config, cap)),
    click,
    travel: computed<PadKeyConfig | undefined>(() => travel_key(f, device.key_config, selected.value)),
    whole_binding: computed(() => whole_binding(f, device.key_config, selected.value)),
    set_travel: (field: TravelField, value: number | null) => {
      const key = travel_key(f, device.key_config, selected.value);
      if (key) set_travel(key, field, value);
    },
    apply_all,
  };
}
