import { createApp } from 'vue';
import { createPinia } from 'pinia';
import 'animate.css';
import './style.css';
import App from './App.vue';
import { i18n } from './i18n';
import { ready } from './platform';

// No text selection (style.css) and no context menu anywhere in the page.
document.addEventListener('contextmenu', (e) => e.preventDefault());

const app = createApp(App);
app.use(createPinia());
app.use(i18n);
app.mount('#app');
ready().catch((e: unknown) => console.error('the program did not take the ready call:', e));
