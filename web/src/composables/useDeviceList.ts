// The device list's rows and what their buttons do.
import { computed } from 'vue';
import type { DeviceInfoSerdi } from '../client/types';
import { event_bus } from '../event_bus';
import { is_boot_loader, is_supported } from '../flows/connection';
import { continue_upgrade, update_listed_pad } from '../flows/firmware_update';
import { warning_question } from '../flows/ui';
import { useMainStore } from '../stores/main';
import { useUi } from './useUi';

/** Which buttons a row has. */
export type RowKind = 'supported' | 'boot_loader' | 'pad_update' | 'other';

export interface Row {
  entry: DeviceInfoSerdi;
  kind: RowKind;
  version_tag: string;
  tag_type: 'error' | 'info' | 'warning';
}

export function row_of(entry: DeviceInfoSerdi, firmware_versions: Record<string, string[]>): Row {
  if (is_boot_loader(entry)) return { entry, kind: 'boot_loader', version_tag: 'IAP', tag_type: 'error' };
  const version_tag = `v${entry.firmware_version}`;
  if (is_supported(entry, firmware_versions)) return { entry, kind: 'supported', version_tag, tag_type: 'info' };
  const kind = entry.device_name === 'Brinvex' ? 'pad_update' : 'other';
  return { entry, kind, version_tag, tag_type: 'warning' };
}

export function useDeviceList() {
  const main = useMainStore();
  const ui = useUi();
  const rows = computed(() => main.device_list.map((entry) => row_of(entry, main.firmware_versions)));

  async function ask_developer_mode(entry: DeviceInfoSerdi): Promise<void> {
    const confirmed = await ui.ask(warning_question('developer_warning', 'confirm', 'unconfirm'));
    if (!confirmed) return;
    main.developer_mode = true;
    event_bus.emit('connect', entry);
  }

  return {
    main,
    rows,
    connect: (entry: DeviceInfoSerdi) => event_bus.emit('connect', entry),
    ask_developer_mode,
    update_pad: (entry: DeviceInfoSerdi) => update_listed_pad(entry, ui),
    continue_upgrade,
  };
}
