// A car page's "Seguir": kept in this browser only, no account. The live
// page alerts when a followed car is put on the lanes and when its run is
// saved. Without this script the link opens the live page, which follows
// the car itself.
(function () {
  'use strict';
  var CHAVE = 'velarda.seguidos';
  var a = document.getElementById('seguir');
  if (!a) return;
  var n = a.getAttribute('data-n'), p = a.getAttribute('data-p');
  function lista() {
    try { return JSON.parse(localStorage.getItem(CHAVE)) || []; } catch (e) { return []; }
  }
  function seguindo() { return lista().some(function (s) { return s.n === n; }); }
  function mostra() {
    var sim = seguindo();
    a.textContent = sim ? 'Seguindo ✓ (parar)' : 'Seguir ao vivo';
    a.setAttribute('role', 'button');
    a.setAttribute('aria-pressed', sim ? 'true' : 'false');
    a.className = 'seguir' + (sim ? ' sim' : '');
  }
  a.addEventListener('click', function (ev) {
    ev.preventDefault();
    var sim = seguindo(), l = lista().filter(function (s) { return s.n !== n; });
    if (!sim) l.push({n: n, p: p});
    try { localStorage.setItem(CHAVE, JSON.stringify(l)); } catch (e) {}
    mostra();
  });
  mostra();
})();
