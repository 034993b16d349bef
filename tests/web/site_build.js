// Checks of how the site is made (tools/make_site.js), without a browser:
//   node tests/web/site_build.js BUILD_DIR pack_rule            the packing rule on a small assets folder
//   node tests/web/site_build.js BUILD_DIR site_follows_inputs  every file the site is made of remakes it
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { makePacks, pattern } = require('../../tools/make_site.js');

const checks = {
  // A pack takes what its scenes reach through every path named in a JSON file (a mesh by its
  // packed form), never a file an earlier pack took; the last takes the rest; what the rule
  // leaves out is in no pack; a rule naming a file that is not there, or a broken scene, fails
  // the build with the file's name.
  pack_rule() {
    const globs = [
      ['**/*.obj', 'a.obj', true],
      ['**/*.obj', 'meshes/ride/a.obj', true],
      ['**/*.obj', 'meshes/a.mesh', false],
      ['sources/**', 'sources/x/y.json', true],
      ['sources/**', 'more/sources/y.json', false],
      ['web/*', 'web/icon.png', true],
      ['web/*', 'web/sub/icon.png', false],
    ];
    for (const [glob, file, matches] of globs) assert.equal(pattern(glob).test(file), matches, `${glob} ${file}`);

    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'slopewood-packs-'));
    const write = (file, text) => {
      fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
      fs.writeFileSync(path.join(root, file), text);
    };
    try {
      write('scenes/build.json', JSON.stringify({ scenes: ['front', 'play'] }));
      write('scenes/front.json', JSON.stringify({ objects: [{ components: [{ sprite: 'ui/a.png', mesh: 'meshes/m.obj', prefab: 'prefabs/p.json', text: 'Loading...' }] }] }));
      write('prefabs/p.json', JSON.stringify({ material: 'materials/x.json' }));
      write('materials/x.json', JSON.stringify({ texture: 'textures/t.png', again: 'prefabs/p.json' }));
      write('scenes/play.json', JSON.stringify({ objects: [{ sprite: 'ui/a.png', icon: 'ui/b.png' }] }));
      for (const f of ['meshes/m.obj', 'meshes/m.mesh', 'ui/a.png', 'ui/b.png', 'textures/t.png', 'fonts/code.ttf', 'sources/raw.json', 'extra.txt'])
        write(f, f);
      const rules = {
        left_out: ['sources/**', '**/*.obj'],
        read_instead: { '.obj': '.mesh' },
        packs: [{ name: 'first', scenes: [0], also: ['scenes/build.json', 'fonts/code.ttf'] }, { name: 'rest', label: 'the rest' }],
      };
      const { packs, scenes } = makePacks(root, rules);
      assert.deepEqual(scenes, ['front', 'play']);
      assert.deepEqual(packs.map((p) => [p.name, p.label]), [['first', 'first'], ['rest', 'the rest']]);
      assert.deepEqual(packs[0].files.slice().sort(), [
        'fonts/code.ttf', 'materials/x.json', 'meshes/m.mesh', 'prefabs/p.json', 'scenes/build.json', 'scenes/front.json', 'textures/t.png', 'ui/a.png',
      ]);
      assert.deepEqual(packs[1].files.slice().sort(), ['extra.txt', 'scenes/play.json', 'ui/b.png']);

      const fails = [
        [{ ...rules, packs: [{ name: 'first', also: ['fonts/none.ttf'] }, { name: 'rest' }] }, /pack first: assets\/fonts\/none\.ttf is not there to pack/],
        [{ ...rules, packs: [{ name: 'first', scenes: [0], also: ['sources/raw.json'] }, { name: 'rest' }] }, /sources\/raw\.json is not there to pack/],
        [{ ...rules, packs: [{ name: 'first', scenes: [0] }, { name: 'empty', also: [] }, { name: 'rest' }] }, /pack empty would hold no file/],
      ];
      for (const [bad, said] of fails) assert.throws(() => makePacks(root, bad), said);
      write('prefabs/p.json', '{"material": ');
      assert.throws(() => makePacks(root, rules), /assets\/prefabs\/p\.json: /);
    } finally {
      fs.rmSync(root, { recursive: true, force: true });
    }
    return `${globs.length} patterns; two packs from a small assets folder; ${3 + 1} rules refused`;
  },

  // Every file the site packs or copies, and every input of the page, remakes the site when it
  // changes: asked of the build itself, as "what if this file changed".
  site_follows_inputs(build) {
    const inputs = JSON.parse(fs.readFileSync(path.join(build, 'site-inputs.json'), 'utf8'));
    const html = fs.readFileSync(path.join(inputs.out, 'index.html'), 'utf8');
    const manifest = JSON.parse(/<script id="build" type="application\/json">(.*?)<\/script>/s.exec(html)[1]);
    const files = [
      ...manifest.packs.flatMap((p) => p.files.map(([f]) => path.join(inputs.assets, f))),
      ...fs.readdirSync(inputs.icons).map((f) => path.join(inputs.icons, f)),
      ...['index.html', 'page.js', 'build_files.js', 'sw.js', 'manifest.webmanifest'].map((f) => path.join(inputs.web, f)),
      inputs.packs,
    ];
    const stamp = path.join(build, 'site.stamp');
    const remakes = (file) => {
      if (fs.existsSync(path.join(build, 'build.ninja'))) {
        const query = execFileSync('ninja', ['-C', build, '-t', 'query', stamp], { encoding: 'utf8' });
        return query.split('\n').some((l) => l.trim() === file);
      }
      const plan = execFileSync('make', ['-C', build, '-f', 'CMakeFiles/web_site.dir/build.make', '-n', '-W', file, 'site.stamp'], {
        encoding: 'utf8',
      });
      return plan.includes('make_site.js');
    };
    const missed = files.filter((f) => !remakes(f));
    assert.deepEqual(missed, [], 'files that do not remake the site');
    assert.equal(remakes(path.join(inputs.web, '..', 'README.md')), false, 'a file it is not made of does not');
    return `${files.length} files, each remakes the site`;
  },
};

const [build, name] = process.argv.slice(2);
if (!build || !checks[name]) {
  console.error(`usage: node tests/web/site_build.js BUILD_DIR CHECK  (CHECK: ${Object.keys(checks).join(', ')})`);
  process.exit(2);
}
try {
  console.log(`${name}: ${checks[name](build)}`);
  console.log(`${name} passed`);
} catch (e) {
  console.log(`${name} FAILED: ${e.message}`);
  process.exit(1);
}
