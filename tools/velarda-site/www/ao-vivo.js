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
  var versao = -1;
  function desenha(r) {
    if (r.versao < versao) return;  // an older picture arriving late
    versao = r.versao;
    document.getElementById('titulo').textContent = r.campeonato || 'Ao vivo';
    document.getElementById('evento').textContent = [r.evento, r.local].filter(Boolean).join(' · ');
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
  // The state as it stands, then every change as it comes.
  fetch('/ao-vivo/estado').then(function (r) { return r.json(); }).then(desenha).catch(function () {});
  liga();
})();
