// What a small-pad page does on the header's four actions: calibrate, fetch the defaults, save and
// sync. Each handler acts only while its own family is connected, and always ends the busy state
// it began.
import { error_text } from '../client/error_text';
import { event_bus } from '../event_bus';
import { t } from '../i18n';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import type { PadPageFamily } from './pad_families';
import { show_busy, show_status } from './status';
import type { Ui } from './ui';

function connected(f: PadPageFamily): boolean {
  return useDeviceStore().family === f.family;
}

/** `calibration-key`: the header's notice tells the user what to do; the page shows nothing. */
export async function calibrate(f: PadPageFamily): Promise<void> {
  event_bus.emit('loading');
  if (connected(f)) {
    try {
      await f.calibrate();
    } catch (e) {
      event_bus.emit('connection-broke', e);
    }
  }
  event_bus.emit('loaded');
}

/** `get-default-config`: the defaults replace what is edited; nothing reaches the pad until a sync. */
export async function fetch_defaults(f: PadPageFamily): Promise<void> {
  const device = useDeviceStore();
  event_bus.emit('loading');
  if (connected(f)) {
    try {
      f.extract_key(device, await f.get_default_key());
      f.extract_light(device, await f.get_default_light());
      show_status('success', 'reset_success');
      event_bus.emit('sync-btn-highlight', true);
    } catch (e) {
      event_bus.emit('connection-broke', e);
    }
  }
  event_bus.emit('loaded');
}

/** `save-config`: the pad keeps what it was last sent. */
export async function save_config(f: PadPageFamily): Promise<void> {
  event_bus.emit('loading');
  if (connected(f)) {
    try {
      await f.save_key();
      await f.save_light();
      show_status('success', 'sync_success');
    } catch (e) {
      event_bus.emit('connection-broke', e);
    }
  }
  event_bus.emit('loaded');
}

/**
 * `sync-config`: writes keys and lighting, then saves at once unless a travel value is below its
 * limit, in which case the user checks the pad and saves from the header.
 */
export async function sync_config(f: PadPageFamily, ui: Ui): Promise<void> {
  const main = useMainStore();
  const device = useDeviceStore();
  show_busy('syncing_config');
  if (connected(f)) {
    try {
      const key = f.store_key(device);
      await f.set_key(key);
      const light = f.store_light(device);
      await f.set_light(light);
      if (f.needs_check(key)) main.need_check = true;
      f.extract_key(device, key);
      f.extract_light(device, light);
      if (main.need_check) {
        show_status('warning', 'applied_config');
        ui.warn(t('check_config_msg'));
      } else {
        event_bus.emit('save-config');
      }
    } catch (e) {
      event_bus.emit('connection-broke', e);
      show_status('error', 'sync_error', { e: error_text(t, e) });
    }
  }
  event_bus.emit('sync-btn-highlight', false);
  event_bus.emit('loaded');
}
