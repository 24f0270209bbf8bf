// The program update check, run once at start: the release list, the program's comparison, and the
// program's question whether to open the maker's device page.
import { check_update, get_latest_version, open_update_url } from '../client/commands';
import { useMainStore } from '../stores/main';
import { t } from '../i18n';

/** Never fails: no network or a bad answer ends the check without a message. */
export async function check_for_update(): Promise<void> {
  const main = useMainStore();
  try {
    const releases = await get_latest_version();
    main.version_info = releases;
    if (releases.length === 0) return;
    if (await check_update(releases)) {
      await open_update_url(releases[0], t('update_warning'));
    }
  } catch (e) {
    console.warn('the update check ended:', e);
  }
}
