#!/usr/bin/env python3
"""Groups each target's files for the unity build of the checked build.

argv: <sources> <output> <batch size> <source root> [files compiled alone...]
  sources: lines "target<TAB>source file" (absolute paths), as CMake lists them;
  output: a CMake file that gives every grouped source its UNITY_GROUP.

A batch includes its files one after the other in one translation unit, so what one
file declares at file scope is seen by the files after it. Two files may share a batch
only when:
- they do not both declare a file-scope name (helpers in an anonymous namespace,
  constants, file-local classes), unless both declare it the same way (an alias, a
  using-declaration);
- neither leaves a macro defined: a file whose macro outlives it, or comes before one of
  its #include lines, is compiled on its own (as is a file that defines main);
- neither brings in, with `using namespace N;` or `using N::X;`, a name that the other
  file or the project headers it includes mention and that the program declares in more
  than one place (the name would become ambiguous, or mean something else, there).
Names are read from the declarations that start at the first column, which is how the
sources and headers are laid out.
"""
import os
import re
import sys

TIPO = re.compile(r'^(?:template\s*<[^>]*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)\b(?!.*;\s*$)')
APELIDO = re.compile(r'^\s*using\s+(\w+)\s*=')
USANDO = re.compile(r'^\s*using\s+(?:typename\s+)?(::)?([\w:]+)::(\w+)\s*;')
USANDO_NS = re.compile(r'^\s*using\s+namespace\s+(::)?([\w:]+)\s*;')
MACRO = re.compile(r'^#\s*define\s+(\w+)(.*)$')
INDEFINE = re.compile(r'^#\s*undef\s+(\w+)')
TYPEDEF = re.compile(r'^typedef\b.*?\b(\w+)\s*;')
NAMESPACE = re.compile(r'^namespace\s+([\w:]+)\s*\{', re.M)
DECLARACAO = re.compile(
    r'^(?:(?:static|inline|constexpr|const|extern|thread_local|volatile|unsigned|signed|long|short|\[\[\w+\]\])\s+)*'
    r'([A-Za-z_][\w:]*(?:\s*<[^;(]*>)?)(?:\s*[*&]+\s*|\s+)(?:const\s+)?([A-Za-z_]\w*)\s*(\(|=|\[|\{|;)')
NAO_TIPO = {'return', 'else', 'case', 'goto', 'delete', 'new', 'throw', 'using', 'namespace',
            'typedef', 'friend', 'public', 'private', 'protected', 'operator', 'template', 'if',
            'for', 'while', 'do', 'switch', 'default', 'class', 'struct', 'union', 'enum'}
INICIO_CRU = re.compile(r'R"([^(\s]{0,16})\(')
IDENTIFICADOR = re.compile(r'\b[A-Za-z_]\w*\b')


def assinatura(nome, resto):
    """A function's name with its parameter types, so that overloads may share a batch."""
    nivel, fim = 1, None
    for i, c in enumerate(resto):
        if c in '(<':
            nivel += 1
        elif c in ')>':
            nivel -= 1
            if nivel == 0:
                fim = i
                break
    if fim is None:
        return nome
    tipos = []
    for parametro in resto[:fim].split(','):
        if '=' in parametro:
            tipos.append('=')  # a default value: calls with fewer arguments match it too
        parametro = re.sub(r'\s*=.*$', '', parametro).strip()
        parametro = re.sub(r'\s*([*&]+)\s*', r'\1 ', parametro).split()
        if len(parametro) > 1 and re.fullmatch(r'[A-Za-z_]\w*', parametro[-1]):
            parametro = parametro[:-1]
        tipos.append(''.join(parametro))
    return nome + '(' + ','.join(tipos) + ')'


def linhas_de_codigo(texto):
    """The lines outside block comments and multi-line raw strings."""
    comentario = False
    fim_cru = None
    for linha in texto.split('\n'):
        if fim_cru is not None:
            i = linha.find(fim_cru)
            if i < 0:
                continue
            linha = linha[i + len(fim_cru):]
            fim_cru = None
        if comentario:
            if '*/' not in linha:
                continue
            comentario = False
            continue
        m = INICIO_CRU.search(linha)
        if m and (')' + m.group(1) + '"') not in linha[m.end():]:
            fim_cru = ')' + m.group(1) + '"'
        if linha.startswith('/*') and '*/' not in linha:
            comentario = True
            continue
        yield linha


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


class Cabecalhos:
    """The identifiers of the project headers a file includes, directly or not: a name
    another file of the batch brings in reaches them too."""

    def __init__(self, raiz):
        self.pastas = [os.path.join(raiz, p) for p in ('src', 'tests', os.path.join('tests', 'testutil'), '')]
        self.ids = {}
        self.espacos_de = {}
        self.declarados = {}
        self.incluidos = {}
        self.globais = {}

    def resolve(self, nome, de):
        for pasta in [os.path.dirname(de)] + self.pastas:
            caminho = os.path.normpath(os.path.join(pasta, nome))
            if os.path.isfile(caminho):
                return caminho
        return None

    def diretos(self, caminho):
        if caminho not in self.incluidos:
            try:
                texto = open(caminho, encoding='utf-8', errors='replace').read()
            except OSError:
                texto = ''
            self.ids[caminho] = set(IDENTIFICADOR.findall(texto))
            self.espacos_de[caminho] = {m.group(2).split('::')[-1]
                                        for m in map(USANDO_NS.match, texto.split('\n')) if m}
            self.incluidos[caminho] = [c for c in (self.resolve(n, caminho) for n in INCLUDE.findall(texto)) if c]
            self.declarados[caminho] = [(espaco, nome) for espaco, nome in declaracoes(texto)]
            self.globais[caminho] = set(espacos_globais(texto))
        return self.incluidos[caminho]

    def identificadores(self, caminho):
        """The identifiers the headers mention, the namespaces they bring in, what they
        declare, and the namespaces they open at the top level."""
        vistos, pendentes, ids, espacos, globais = set(), list(self.diretos(caminho)), set(), set(), set()
        declarados = {}  # (namespace, name) -> {declaration: header}
        while pendentes:
            c = pendentes.pop()
            if c in vistos:
                continue
            vistos.add(c)
            pendentes.extend(self.diretos(c))
            ids |= self.ids[c]
            espacos |= self.espacos_de[c]
            globais |= self.globais[c]
            for espaco, nome in self.declarados[c]:
                declarados.setdefault((espaco, nome.split('(')[0]), {})[nome] = c
        return ids, espacos, declarados, globais


class Fonte:
    """What one file declares at file scope and what it mentions."""

    def __init__(self, caminho):
        try:
            texto = open(caminho, encoding='utf-8', errors='replace').read()
        except OSError:
            texto = ''
        self.nomes = {}     # name -> how it is declared where it may be declared again, else None
        self.macros = {}    # macro -> definition
        self.trazidos = {}  # name brought in by a using-declaration -> from where
        self.espacos = set()  # namespaces brought in by using-directives
        indefinidos = set()
        # A macro defined before an #include may change what the header declares: once
        # an earlier file of the batch has included that header, it would not.
        self.antes_de_include = False
        for linha in linhas_de_codigo(texto):
            if not linha:
                continue
            if linha.startswith('#include') and self.macros:
                self.antes_de_include = True
            m = INDEFINE.match(linha)
            if m:
                indefinidos.add(m.group(1))
                continue
            m = MACRO.match(linha)
            if m:
                self.macros[m.group(1)] = m.group(2).strip()
                continue
            # using-declarations and using-directives at namespace scope (at most one
            # indent: inside a named namespace)
            # (a using-directive inside a function still makes the names of the other
            # files ambiguous there)
            m = USANDO_NS.match(linha)
            if m:
                self.espacos.add(m.group(2).split('::')[-1])
                continue
            recuo = len(linha) - len(linha.lstrip(' '))
            if recuo in (0, 4):
                m = USANDO.match(linha)
                if m:
                    self.trazidos[m.group(3)] = m.group(2)
                    continue
            if linha[0] in ' \t}/{#':
                continue
            m = APELIDO.match(linha)
            if m:
                self.nomes[m.group(1)] = re.sub(r'\s+', '', linha[m.end():])
                continue
            for padrao in (TIPO, TYPEDEF):
                m = padrao.match(linha)
                if m:
                    self.nomes[m.group(1)] = None
                    break
            else:
                m = DECLARACAO.match(linha)
                if m and m.group(1).split('<')[0].strip() not in NAO_TIPO and m.group(2) not in NAO_TIPO:
                    if m.group(3) == '(':
                        self.nomes[assinatura(m.group(2), linha[m.end():])] = None
                    else:
                        self.nomes[m.group(2)] = None
        for nome in indefinidos:
            self.macros.pop(nome, None)
        self.ids = set(IDENTIFICADOR.findall(texto))
        # A library's file that defines main stays an archive member of its own, linked
        # only into the programs that have no main.
        self.tem_main = re.search(r'^int\s+main\s*\(', texto, re.M) is not None


def declaracoes(texto):
    """(namespace, name) of what a header declares at namespace scope."""
    pilha = []
    for linha in linhas_de_codigo(texto):
        m = NAMESPACE.match(linha)
        if m:
            if '}' not in linha[m.end():]:  # not a one-line namespace of forward declarations
                pilha.append(m.group(1).split('::')[-1])
            continue
        if linha.startswith('}') and not linha.startswith('};') and pilha:
            pilha.pop()
            continue
        if not linha or linha[0] in ' \t/{#':
            continue
        espaco = pilha[-1] if pilha else ''
        for padrao in (TIPO, TYPEDEF, APELIDO):
            m = padrao.match(linha)
            if m:
                yield espaco, m.group(1)
                break
        else:
            m = DECLARACAO.match(linha)
            if m and m.group(1).split('<')[0].strip() not in NAO_TIPO and m.group(2) not in NAO_TIPO:
                yield espaco, (assinatura(m.group(2), linha[m.end():]) if m.group(3) == '(' else m.group(2))


def espacos_globais(texto):
    """Namespaces a header opens at the top level: names of the global scope too."""
    profundidade = 0
    for linha in linhas_de_codigo(texto):
        m = NAMESPACE.match(linha)
        if m:
            if '}' not in linha[m.end():]:
                if profundidade == 0:
                    yield m.group(1).split('::')[0]
                profundidade += 1
            continue
        if linha.startswith('}') and not linha.startswith('};') and profundidade:
            profundidade -= 1


def membros_dos_espacos(raiz):
    """Names each namespace declares in the headers of the tree, and every name declared
    in more than one place (namespace or file)."""
    membros = {}
    onde = {}
    for pasta in ('src', 'tests', 'bench'):
        for dirpath, _, arquivos in os.walk(os.path.join(raiz, pasta)):
            for arquivo in arquivos:
                if not arquivo.endswith('.h'):
                    continue
                try:
                    texto = open(os.path.join(dirpath, arquivo), encoding='utf-8', errors='replace').read()
                except OSError:
                    continue
                for m in NAMESPACE.finditer(texto):
                    onde.setdefault(m.group(1).split('::')[-1], set()).add('namespace')
                for espaco, nome in declaracoes(texto):
                    nome = nome.split('(')[0]
                    membros.setdefault(espaco, set()).add(nome)
                    onde.setdefault(nome, set()).add(espaco)
    return membros, onde


def main():
    entrada, saida, tamanho, raiz = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    sozinhos = set(sys.argv[5:])
    por_alvo = {}
    for linha in open(entrada, encoding='utf-8'):
        linha = linha.rstrip('\n')
        if '\t' not in linha:
            continue
        alvo, caminho = linha.split('\t', 1)
        if caminho.endswith(('.cpp', '.cc', '.cxx')):
            por_alvo.setdefault(alvo, []).append(caminho)

    membros, onde = membros_dos_espacos(raiz)
    fontes = {c: Fonte(c) for cs in por_alvo.values() for c in cs}
    cabecalhos = Cabecalhos(raiz)
    for caminho, f in fontes.items():
        ids, espacos, declarados, globais = cabecalhos.identificadores(caminho)
        f.ids_com_cabecalhos = f.ids | ids
        f.espacos |= espacos
        f.declarados = declarados
        f.bases = {nome.split('(')[0] for nome in f.nomes}
        # names the headers declare in the global namespace, where the file-scope names of
        # the other files live too
        f.bases_declaradas = {nome for espaco, nome in declarados if espaco == ''}
        # namespaces the headers open at the top level
        f.espacos_globais = globais
    # File-scope names of the sources count as further places a name is declared.
    for caminho, f in fontes.items():
        for nome in f.nomes:
            onde.setdefault(nome.split('(')[0], set()).add(caminho)

    def trazidos(f):
        """Names a file brings into the file scope that are declared in more than one place."""
        nomes = {n: o for n, o in f.trazidos.items() if len(onde.get(n, ())) > 1}
        for espaco in f.espacos:
            for n in membros.get(espaco, ()):
                if len(onde.get(n, ())) > 1:
                    nomes.setdefault(n, 'namespace ' + espaco)
        return nomes

    def choca(vindos, ids, iguais):
        """A name one side brings in meets an identifier of the other side that does not
        bring it in the same way."""
        return any(nome in ids and iguais.get(nome) != como for nome, como in vindos.items())

    def sobrecarga_segura(a, b):
        """Overloads that no call can confuse: as many parameters, other types, no
        default values (a default value or another count lets one call match both)."""
        pa, pb = a[a.index('('):].split(','), b[b.index('('):].split(',')
        return len(pa) == len(pb) and '=' not in a and '=' not in b

    def repete(nomes_grupo, nomes_arquivo):
        """Both sides declare one name: overloads of a function with other parameters, and
        a name declared again the same way, may meet."""
        for nome, como in nomes_arquivo.items():
            for outro, como_outro in nomes_grupo.get(nome.split('(')[0], {}).items():
                funcoes = '(' in nome and '(' in outro
                if funcoes and nome != outro and sobrecarga_segura(nome, outro):
                    continue
                if como is None or como_outro is None or como != como_outro or funcoes:
                    return True
        return False

    def cabecalhos_chocam(g, f):
        """Two headers, one from each side, declare one name in one namespace (not as
        overloads), or a file-scope name of one side is declared by a header of the other."""
        for chave, decls in f.declarados.items():
            outras = g[4].get(chave)
            if outras:
                for nome, cabecalho in decls.items():
                    for outro, cabecalho_outro in outras.items():
                        if cabecalho != cabecalho_outro and ('(' not in nome or '(' not in outro or nome == outro):
                            return True
        if any(b in g[5] for b in f.bases) or any(b in f.bases_declaradas for b in g[6]):
            return True
        return False

    def junta(nomes_grupo, nomes_arquivo):
        for nome, como in nomes_arquivo.items():
            nomes_grupo.setdefault(nome.split('(')[0], {})[nome] = como
        return nomes_grupo

    saidas = []
    for alvo in sorted(por_alvo):
        # [names, brought-in names, identifiers, number of files, header declarations,
        #  names the headers declare, file-scope names, namespaces the headers open]
        grupos = []
        for caminho in por_alvo[alvo]:
            if any(caminho.endswith('/' + s) for s in sozinhos):
                continue
            f = fontes[caminho]
            if f.antes_de_include or f.macros or f.tem_main:
                # a macro left defined reaches the headers the next files include
                continue
            vindos = trazidos(f)
            for indice, g in enumerate(grupos):
                if (g[3] < tamanho and not repete(g[0], f.nomes) and not cabecalhos_chocam(g, f)
                        and not choca(g[1], f.ids_com_cabecalhos, vindos)
                        and not choca(vindos, g[2], g[1])
                        # a name brought in by a using-directive, and used, meets a
                        # namespace of the same name that the other side's headers open
                        and not any(n in g[7] and n in f.ids_com_cabecalhos for n in vindos)
                        and not any(n in f.espacos_globais and n in g[2] for n in g[1])):
                    junta(g[0], f.nomes)
                    g[1].update(vindos)
                    g[2] |= f.ids_com_cabecalhos
                    g[3] += 1
                    for chave, decls in f.declarados.items():
                        g[4].setdefault(chave, {}).update(decls)
                    g[5] |= f.bases_declaradas
                    g[6] |= f.bases
                    g[7] |= f.espacos_globais
                    break
            else:
                grupos.append([junta({}, f.nomes), dict(vindos), set(f.ids_com_cabecalhos), 1,
                               {k: dict(v) for k, v in f.declarados.items()}, set(f.bases_declaradas), set(f.bases),
                               set(f.espacos_globais)])
                indice = len(grupos) - 1
            saidas.append('set_source_files_properties("%s" TARGET_DIRECTORY %s PROPERTIES UNITY_GROUP %s_%d)'
                          % (caminho, alvo, alvo, indice))
        if grupos:
            # the batch with the fewest files also takes the target's generated meta-object code
            menor = min(range(len(grupos)), key=lambda i: grupos[i][3])
            saidas.append('set(TROVEX_LOTE_MOC_%s %s_%d)' % (alvo, alvo, menor))
    with open(saida, 'w', encoding='utf-8') as arquivo:
        arquivo.write('\n'.join(saidas) + '\n')


if __name__ == '__main__':
    main()
