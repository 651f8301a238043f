// The whole page of a bench: the test server of the build named by BL_BUILD_DIR, headless Chromium
// and the page started in a 1600x980 view without its splash screen. close() ends both.
import { startTestServer, launchBrowser, openPage } from '../tests/browser/harness.mjs';

export async function openBenchPage() {
  const server = await startTestServer();
  const browser = await launchBrowser();
  const close = async () => { await browser.close(); await server.close(); };
  try {
    const page = await openPage(browser, server);
    await page.setViewportSize({ width: 1600, height: 980 });
    await page.evaluate(() => document.getElementById('splash-screen')?.remove());
    return { page, browser, close };
  } catch (e) {
    await close();
    throw e;
  }
}
