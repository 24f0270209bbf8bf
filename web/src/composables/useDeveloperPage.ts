// The developer page while developer mode is on: which view it shows and the checks of the
// configuration text.
import { computed, ref, watch } from 'vue';
import { developer_view, raw_config_checker, type FieldStatus } from '../flows/developer';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import { without_waiting } from '../flows/timing';

export function useDeveloperPage() {
  const main = useMainStore();
  const device = useDeviceStore();
  const status = ref<FieldStatus>();
  const checker = raw_config_checker((s) => (status.value = s));

  const view = computed(() =>
    developer_view({
      connected: device.connected,
      small_pad: device.is_v2 || device.is_v2se || device.is_v21se,
      debug_mode: main.debug_mode,
      raw_config: device.raw_config,
      iap_connected: main.iap_connected,
    }),
  );

  // The text read at connect is checked once, so that "Sync Config" answers for this device's text
  // and not for the last one edited.
  watch(
    () => device.connected,
    (connected) => {
      if (connected && device.raw_config !== undefined) without_waiting(checker.check(), 'checking the configuration');
    },
    { immediate: true },
  );

  return {
    view,
    status,
    edit: (text: string) => without_waiting(checker.edit(text), 'checking the configuration'),
  };
}
