// The live page: the site pushes the whole race state on every change of the
// station's hub; the page only draws it. Reconnects by itself.
(function () {
  'use strict';
  var campos = [['Reação', 'reacao'], ['60 pés', 't60'], ['Parcial 1', 't50'], ['Parcial 2', 't100'],
                ['Pista', 'pista'], ['Vel. final', 'velocidade']];
  // The station's texts ("9,870", "1:5,123", "152,5") in the forms of the
  // site's other pages: "9,870", "1:05,123", whole km/h.
  function numero(t) {
    if (!t) return NaN;
    var partes = String(t).replace(',', '.').split(':');
    if (!/^[0-9.]+$/.test(partes[partes.length - 1])) return NaN;
    return partes.length === 2 ? parseInt(partes[0], 10) * 60 + parseFloat(partes[1]) : parseFloat(partes[0]);
  }
  function tempo(t) {
    var v = numero(t);
    if (isNaN(v)) return t || '';
    var r = Math.round(v * 1000) / 1000, min = Math.floor(r / 60);
    var resto = (r - 60 * min).toFixed(3).replace('.', ',');
    if (!min) return resto;
    return min + ':' + (resto.indexOf(',') < 2 ? '0' : '') + resto;
  }
  function velocidade(t) {
    var v = numero(t);
    return isNaN(v) ? (t || '') : String(Math.round(v));
  }
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function pista(id, nome, p) {
    var s = document.getElementById(id);
    s.textContent = '';
    s.className = 'pista' + (p.vencedor ? ' vencedor' : '');
    s.appendChild(el('h2', '', nome + (p.categoria ? ' · ' + p.categoria : '')));
    if (!p.numero && !p.piloto) { s.appendChild(el('p', '', 'Aguardando carro')); return; }
    s.appendChild(el('div', 'num', '#' + p.numero));
    s.appendChild(el('div', 'pil', p.piloto));
    s.appendChild(el('div', '', p.carro));
    var dl = el('dl');
    campos.forEach(function (c) {
      var d = el('div');
      d.appendChild(el('dt', '', c[0]));
      d.appendChild(el('dd', '', c[1] === 'velocidade' ? velocidade(p[c[1]]) : tempo(p[c[1]])));
      dl.appendChild(d);
    });
    s.appendChild(dl);
    // A jump start's time is the station's filler, not a result.
    s.appendChild(el('div', 'total', p.status === 'Queimou' ? 'QUEIMOU' : tempo(p.total)));
    if (p.vencedor) s.appendChild(el('span', 'selo', 'VENCEDOR'));
    if (p.desclassificado) s.appendChild(el('span', 'selo', 'DESCLASSIFICADO'));
    else if (p.status === 'Queimou') s.appendChild(el('span', 'selo', 'QUEIMOU'));
    if (p.posicao) s.appendChild(el('span', 'selo', 'Posição: ' + p.posicao));
    if (p.bateria) s.appendChild(el('div', 'bat', 'Bateria ' + p.bateria));
  }
  // The next pairs of the published call list, under the pair on the lanes.
  function fila(pares) {
    var s = document.getElementById('fila');
    if (!s) return;
    s.textContent = '';
    s.hidden = !pares || !pares.length;
    if (s.hidden) return;
    s.appendChild(el('h2', '', 'Na fila'));
    var lista = el('ol');
    pares.forEach(function (p) {
      var li = el('li');
      var rotulo = p.duelo || [p.a && p.a.categoria, p.b && p.b.categoria].filter(Boolean)
        .filter(function (c, i, todas) { return todas.indexOf(c) === i; }).join(' · ');
      if (rotulo) li.appendChild(el('span', 'rotulo', rotulo));
      [p.a, p.b].forEach(function (c, i) {
        if (i) li.appendChild(el('span', 'x', '×'));
        if (!c || !c.numero) { li.appendChild(el('span', '', '—')); return; }
        li.appendChild(el('b', '', '#' + c.numero));
        if (c.piloto) li.appendChild(document.createTextNode(' ' + c.piloto));
      });
      lista.appendChild(li);
    });
    s.appendChild(lista);
  }
  var fases = {Alinhar: 'ALINHAR', Largada: 'LARGADA', Stop: 'PARADA', Pista_Fechada: 'PISTA FECHADA'};
  var versao = -1, rolou = false;
  function desenha(r) {
    if (r.versao < versao) return;  // an older picture arriving late
    versao = r.versao;
    document.getElementById('evento').textContent = [r.campeonato, r.evento, r.local].filter(Boolean).join(' · ');
    document.getElementById('vivo').hidden = false;
    var aviso = document.getElementById('conexao');
    aviso.textContent = r.hub ? '' : 'Sem ligação com a estação';
    aviso.className = r.hub ? 'aviso ok' : 'aviso';
    // "Salvar" settles the statuses and positions: the run is over and the
    // tree rests until the next start, as after "Nova Largada".
    var salvo = r.lanes.some(function (p) { return p.status === 'Valido' || !!p.posicao; });
    var fase = salvo ? '' : (r.fase || '');
    document.getElementById('fase').textContent = fases[fase] || '—';
    ['A', 'B'].forEach(function (l, i) {
      var luz = document.getElementById('luz' + l);
      luz.className = !fase ? '' : (r.lanes[i].status === 'Queimou' ? 'Queimou' : fase);
    });
    pista('pistaA', 'Esquerda', r.lanes[0]);
    pista('pistaB', 'Direita', r.lanes[1]);
    fila(r.fila);
    feitas(r.finalizadas || {pares: []});
    avisaSeguidos(r);
    // "/ao-vivo#passadas" opens on the finished pairs once they are drawn.
    var alvo = !rolou && location.hash && document.getElementById(location.hash.slice(1));
    if (alvo) alvo.scrollIntoView();
    rolou = true;
  }
  // The finished pairs, newest first: winner and margin, each car's total,
  // its place with the move since its previous run, a new best and the flags.
  function feitaLado(p, f) {
    var d = el('div', 'lado' + (p.vencedor ? ' venceu' : ''));
    if (!p.numero && !p.piloto) { d.appendChild(el('span', 'vazio', 'sem carro')); return d; }
    var quem = el('div', 'quem');
    var nome = '#' + p.numero + ' ' + p.piloto;
    if (p.r && f.c) {
      var a = el('a', '', nome);
      a.href = '/corrida?c=' + f.c + '&r=' + p.r;
      quem.appendChild(a);
    } else quem.appendChild(el('b', '', nome));
    if (p.categoria) quem.appendChild(el('small', '', ' ' + p.categoria));
    d.appendChild(quem);
    var linha = el('div', 'num');
    linha.appendChild(el('span', 't', p.queimou ? 'QUEIMOU' : tempo(p.total)));
    if (p.posicao) {
      var pos = el('span', 'pos', p.posicao);
      if (typeof p.sobe === 'number') {
        var m = p.sobe > 0 ? ['sobe', '▲' + p.sobe, 'subiu ' + p.sobe] :
                p.sobe < 0 ? ['desce', '▼' + (-p.sobe), 'caiu ' + (-p.sobe)] : ['igual', '=', 'manteve a posição'];
        var mv = el('span', 'mov ' + m[0], m[1]);
        mv.title = m[2];
        mv.setAttribute('aria-label', m[2]);
        pos.appendChild(mv);
      }
      linha.appendChild(pos);
    }
    d.appendChild(linha);
    var selos = [];
    if (p.vencedor) selos.push('VENCEU');
    if (p.pb) selos.push('PB −' + p.pb);
    if (p.desclassificado) selos.push('DESCLASSIFICADO');
    if (p.queimou) selos.push('QUEIMOU');
    if (p.breakout) selos.push('BREAKOUT');
    selos.forEach(function (t) { d.appendChild(el('span', 'marca' + (t.indexOf('PB') === 0 ? ' pb' : ''), t)); });
    return d;
  }
  function feitas(f) {
    var lista = document.getElementById('feitas');
    if (!lista) return;
    lista.textContent = '';
    f.pares.forEach(function (par) {
      var li = el('li', 'par');
      var a = par.pistas[0], b = par.pistas[1];
      // Each lane has its own heat: both shown when they differ.
      var bat = a.bateria && b.bateria && a.bateria !== b.bateria ? a.bateria + '/' + b.bateria : (a.bateria || b.bateria);
      var cab = [bat ? 'Bateria ' + bat : ''];
      if (par.margem) cab.push('Margem ' + par.margem);
      li.appendChild(el('div', 'cab', cab.filter(Boolean).join(' · ')));
      li.appendChild(feitaLado(a, f));
      li.appendChild(feitaLado(b, f));
      lista.appendChild(li);
    });
    document.getElementById('semFeitas').hidden = f.pares.length > 0;
    var todas = document.getElementById('todasFeitas');
    todas.hidden = !f.c;
    if (f.c) todas.href = '/evento?c=' + f.c + '&e=' + f.e;
  }
  // Followed cars, kept in this browser only: [{n: '7', p: 'ANA'}].
  var SEGUIDOS = 'velarda.seguidos';
  function seguidos() {
    try { return JSON.parse(localStorage.getItem(SEGUIDOS)) || []; } catch (e) { return []; }
  }
  function guardaSeguidos(l) {
    try { localStorage.setItem(SEGUIDOS, JSON.stringify(l)); } catch (e) {}
    mostraSeguidos();
  }
  function segue(n) { return seguidos().some(function (s) { return s.n === n; }); }
  function mostraSeguidos() {
    var sec = document.getElementById('seguindo'), ul = document.getElementById('seguidos');
    var l = seguidos();
    sec.hidden = !l.length;
    ul.textContent = '';
    l.forEach(function (s) {
      var li = el('li', '', '#' + s.n + (s.p ? ' ' + s.p : '') + ' ');
      var b = el('button', '', 'Parar');
      b.type = 'button';
      b.setAttribute('aria-label', 'Parar de seguir #' + s.n);
      b.onclick = function () { guardaSeguidos(seguidos().filter(function (x) { return x.n !== s.n; })); };
      li.appendChild(b);
      ul.appendChild(li);
    });
  }
  // A car page's link "/ao-vivo?seguir=7&nome=ANA" works without its script.
  (function () {
    var q = new URLSearchParams(location.search), n = (q.get('seguir') || '').trim();
    if (n && !segue(n)) guardaSeguidos(seguidos().concat([{n: n, p: q.get('nome') || ''}]));
  })();
  // Sound needs the page touched once first (the browsers' rule); vibration
  // only where the phone has it.
  var audio = null;
  function acordaAudio() {
    try {
      audio = audio || new (window.AudioContext || window.webkitAudioContext)();
      if (audio.state === 'suspended') audio.resume();
    } catch (e) {}
  }
  document.addEventListener('click', acordaAudio);
  function bipe() {
    if (!audio || audio.state !== 'running') return;
    [0, 0.3].forEach(function (t) {
      var o = audio.createOscillator(), g = audio.createGain();
      o.frequency.value = 880;
      g.gain.value = 0.25;
      o.connect(g);
      g.connect(audio.destination);
      o.start(audio.currentTime + t);
      o.stop(audio.currentTime + t + 0.2);
    });
  }
  var fechaAlerta = null;
  function alerta(texto) {
    var a = document.getElementById('alerta');
    a.textContent = texto;
    a.hidden = false;
    bipe();
    if (navigator.vibrate) navigator.vibrate([200, 100, 200]);
    clearTimeout(fechaAlerta);
    fechaAlerta = setTimeout(function () { a.hidden = true; }, 20000);
  }
  // What was already told, so a reconnect or a repeated frame tells nothing
  // twice. A pair saved before the page opened is no news; a car already on
  // the lanes is.
  var naPista = {}, pares = null;
  function chavePar(par) {
    return par.pistas.map(function (p) { return (p.numero || '') + '/' + (p.total || ''); }).join('|');
  }
  function avisaSeguidos(r) {
    var agora = {};
    r.lanes.forEach(function (p, i) {
      if (!p.numero) return;
      agora[p.numero] = true;
      if (segue(p.numero) && !naPista[p.numero])
        alerta('#' + p.numero + ' ' + p.piloto + ' está na pista (' + (i ? 'Direita' : 'Esquerda') + ')');
    });
    naPista = agora;
    var lista = (r.finalizadas || {pares: []}).pares, novos = {};
    lista.forEach(function (par) {
      var k = chavePar(par);
      novos[k] = true;
      if (!pares || pares[k]) return;
      par.pistas.forEach(function (p) {
        if (p.numero && segue(p.numero))
          alerta('#' + p.numero + ' ' + p.piloto + ': ' + (p.queimou ? 'QUEIMOU' : tempo(p.total)) +
                 (p.posicao ? ' · ' + p.posicao : '') + (p.pb ? ' · PB' : '') + (p.vencedor ? ' · VENCEU' : ''));
      });
    });
    if (pares) for (var k in pares) novos[k] = true;
    pares = novos;
  }
  function liga() {
    var ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ao-vivo/ws');
    ws.onmessage = function (m) { desenha(JSON.parse(m.data)); };
    ws.onclose = function () {
      versao = -1;  // a restarted site counts from zero again
      var aviso = document.getElementById('conexao');
      aviso.textContent = 'Reconectando…';
      aviso.className = 'aviso';
      setTimeout(liga, 2000);
    };
  }
  mostraSeguidos();
  document.getElementById('alerta').onclick = function () { this.hidden = true; };
  // The state as it stands, then every change as it comes.
  fetch('/ao-vivo/estado').then(function (r) { return r.json(); }).then(desenha).catch(function () {});
  liga();
})();
