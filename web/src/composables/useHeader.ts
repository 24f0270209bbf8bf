// The header: its status line follows the bus, and its buttons depend on the mode and the device.
import { computed, onUnmounted, ref } from 'vue';
import { event_bus } from '../event_bus';
import {
  choose_language,
  erase_or_reset,
  fetch_defaults_later,
  leave_developer_mode,
  leave_upload_mode,
  save_config,
  sync_raw_config,
} from '../flows/header_actions';
import { shows_live_values } from '../flows/developer';
import { update_from_header } from '../flows/firmware_update';
import { languages, t } from '../i18n';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import { useBus } from './useBus';
import { useUi } from './useUi';

export const CALIBRATION_NOTICE_MS = 3000;

export function useHeader() {
  const main = useMainStore();
  const device = useDeviceStore();
  const ui = useUi();
  // Shown from the first frame; the start says it again in the stored language once that is read.
  main.status_str = t('device_disconnected');
  const sync_highlight = ref(false);
  const calibration_notice = ref(false);
  let notice_timer: ReturnType<typeof setTimeout> | undefined;

  useBus({
    'header-msg-update': ({ status, str }) => {
      main.loading = false;
      main.status = status;
      main.status_str = str;
    },
    'header-loading': (str) => {
      main.loading = true;
      main.status = 'warning';
      main.status_str = str;
    },
    loading: () => (main.loading = true),
    loaded: () => (main.loading = false),
    'sync-btn-highlight': (on) => (sync_highlight.value = on),
  });

  const is_pad = computed(() => device.is_v2 || device.is_v2se || device.is_v21se);
  // The live-value table only stands in for the text's buttons while a small pad shows it; with any
  // other device, or none, a `debug_mode` left on must not take every button away.
  const developer_idle = computed(
    () =>
      main.developer_mode &&
      !shows_live_values({ connected: device.connected, small_pad: is_pad.value, debug_mode: main.debug_mode }),
  );
  const shows = computed(() => ({
    language: !main.developer_mode && !device.connected,
    normal: !main.developer_mode && device.connected,
    calibrate: !main.developer_mode && device.connected && is_pad.value,
    debug_toggle: main.developer_mode && device.connected && is_pad.value,
    erase: developer_idle.value && device.connected && (device.is_v2 || device.is_tamsel),
    reset: developer_idle.value && device.connected && (device.is_v2se || device.is_v21se),
    developer_device: developer_idle.value && device.connected,
    upload_exit: developer_idle.value && !device.connected && main.iap_connected,
    developer_nothing_open: main.developer_mode && !device.connected && !main.iap_connected,
  }));

  function calibrate(): void {
    event_bus.emit('calibration-key');
    calibration_notice.value = true;
    clearTimeout(notice_timer);
    notice_timer = setTimeout(() => (calibration_notice.value = false), CALIBRATION_NOTICE_MS);
  }
  onUnmounted(() => clearTimeout(notice_timer));

  return {
    main,
    shows,
    sync_highlight,
    calibration_notice,
    language_options: languages.map((l) => ({ label: l.name, value: l.code })),
    choose_language,
    calibrate,
    fetch_defaults: fetch_defaults_later,
    sync: () => event_bus.emit('sync-config'),
    save: save_config,
    toggle_debug: () => (main.debug_mode = !main.debug_mode),
    erase_or_reset,
    sync_raw_config,
    leave_developer_mode,
    leave_upload_mode,
    update_firmware: () => update_from_header(ui),
  };
}
