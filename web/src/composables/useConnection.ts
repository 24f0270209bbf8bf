// The view switch's part in the connection: the device-list reload, the connect sequence and the
// dropping of a broken connection, for the whole run.
import { connect, connection_broke, reload_device_list } from '../flows/connection';
import { useBus } from './useBus';
import { useUi } from './useUi';

export function useConnection(): void {
  const ui = useUi();
  useBus({
    'refresh-device-list': () => void reload_device_list(),
    connect: (entry) => void connect(entry, ui),
    'connection-broke': (e) => {
      // What a toast said of the device no longer holds.
      ui.clear_notices();
      connection_broke(e);
    },
  });
}
