// The root component's start: runs once it is mounted, and keeps the theme the program reports.
import { onMounted, ref } from 'vue';
import { start } from '../flows/start';
import type { Theme } from '../platform';

export function useStart() {
  const theme = ref<Theme>('light');
  onMounted(() => void start(theme));
  return { theme };
}
