// Builds of the site for the checks of publishing: another build from the same inputs as the one
// under test (tools/make_site.js), its page with a line of its own, written over a folder the way
// a host's folder is brought up to date.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { GamePage, kQuiet, menuShown } = require('./driver.js');

const kMakeSite = path.join(__dirname, '..', '..', 'tools', 'make_site.js');

// The inputs the build wrote beside its site.
const inputsOf = (site) => path.join(path.dirname(path.resolve(site)), 'site-inputs.json');

// Writes into `out` the build of `site`'s inputs whose page also runs `line`; returns its name.
function publishBuild(site, out, line) {
  const inputs = inputsOf(site);
  const web = fs.mkdtempSync(path.join(os.tmpdir(), 'slopewood-web-'));
  try {
    fs.cpSync(JSON.parse(fs.readFileSync(inputs, 'utf8')).web, web, { recursive: true });
    fs.appendFileSync(path.join(web, 'page.js'), `\n${line}\n`);
    const said = execFileSync(process.execPath, [kMakeSite, inputs, '--out', out, '--web', web], { encoding: 'utf8' });
    return /^site (\w+):/m.exec(said)[1];
  } finally {
    fs.rmSync(web, { recursive: true, force: true });
  }
}

// A copy of the site in a folder of its own, removed by the returned function.
function copySite(site) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'slopewood-site-'));
  fs.cpSync(site, folder, { recursive: true });
  return { folder, remove: () => fs.rmSync(folder, { recursive: true, force: true }) };
}

// The next build: the site's inputs with a page that marks itself (window.slopewoodNextBuild).
const publishNextBuild = (site, out) => publishBuild(site, out, 'window.slopewoodNextBuild = true;');

// The player's next visit to `url`, in a new tab that takes the check's page over (the old one
// closed): the next build must take over before the start tap. The game then starts in it;
// returns the builds the browser keeps.
async function visitTakingNextBuild(game, browser, url) {
  const visit = new GamePage(await browser.newPage(), url);
  await game.page.close();
  Object.assign(game, { page: visit.page, problems: visit.problems, console: visit.console });
  await game.open(kQuiet, { start: false });
  try {
    await game.page.waitForFunction(() => window.slopewoodNextBuild === true, { timeout: 30000 });
  } catch (e) {
    const seen = await game.page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const state = (w) => (w ? w.state : 'none');
      return `update ${slopewood.update}, workers ${['active', 'waiting', 'installing'].map((k) => `${k} ${state(r && r[k])}`).join(', ')}`;
    });
    throw new Error(`the next visit still plays the kept build (${seen})`);
  }
  await game.start();
  await menuShown(game);
  return game.page.evaluate(() => caches.keys());
}

module.exports = { publishBuild, publishNextBuild, copySite, visitTakingNextBuild };
