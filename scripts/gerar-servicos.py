#!/usr/bin/env python3
"""Writes the three built-in services tables (INI text, CR LF, Windows-1252)
from the reference list of web-service addresses.

    scripts/gerar-servicos.py <webservices.tsv> <authorisers.tsv> <output folder>

Output: ZIDeNFeServicos.ini, ZIDeCTeServicos.ini, ZIDeMDFeServicos.ini.
"""
import csv
import os
import sys
from collections import OrderedDict

UFS = ["RO", "AC", "AM", "RR", "PA", "AP", "TO", "MA", "PI", "CE", "RN", "PB", "PE", "AL", "SE", "BA",
       "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "MS", "MT", "GO", "DF"]

NFE_KEYS = {
    "NfeAutorizacao": "NFeAutorizacao", "NfeRetAutorizacao": "NFeRetAutorizacao",
    "NfeConsultaProtocolo": "NFeConsultaProtocolo", "NfeInutilizacao": "NFeInutilizacao",
    "NfeStatusServico": "NFeStatusServico", "NfeConsultaCadastro": "NfeConsultaCadastro",
    "RecepcaoEvento": "RecepcaoEvento", "NfeDistribuicaoDFe": "NFeDistribuicaoDFe",
    "NfeDownloadNF": "NfeDownloadNF", "CscNFCe": "AdministrarCSCNFCe",
}
CTE_KEYS = {
    ("CTe", "CteRecepcao"): "CTeRecepcaoSinc", ("CTeOS", "CteRecepcao"): "CTeRecepcaoOS",
    ("GTVe", "CteRecepcao"): "CTeRecepcaoGTVe", ("CTe", "CteRecepcaoSimp"): "CTeRecepcaoSimp",
    "CteConsultaProtocolo": "CTeConsultaProtocolo", "CteStatusServico": "CTeStatusServico",
    "CteRecepcaoEvento": "RecepcaoEvento", "CTeDistribuicaoDFe": "CTeDistribuicaoDFe",
    "URL-QRCode": "URL-QRCode",
}
PLACE = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}

# Page addresses the reference list does not carry: the public consultation pages of the
# national CT-e portal and the QR-code and consultation pages of the national MDF-e
# portal (the same host in both environments).
CTE_CONSULTA = "https://www.cte.fazenda.gov.br/portal/consulta.aspx?tipoConsulta=completa"
MDFE_PAGINAS = (("URL-QRCode", "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode"),
                ("URL-ConsultaMDFe", "https://dfe-portal.svrs.rs.gov.br/MDFe/consulta"))
# The MDF-e table: every state uses the national server (MDFe_SVRS_P / _H). Each
# section holds the reference list's address of every service in both layouts (all
# 1.00 keys before the 3.00 ones), then the synchronous send (3.00 only) and the two
# portal pages. Table key and the reference list's service name:
MDFE_UFS = ["AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI",
            "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"]
MDFE_SERVICOS = (("RecepcaoEvento", "MDFeRecepcaoEvento"),
                 ("MDFeRecepcao", "MDFeRecepcao"),
                 ("MDFeRetRecepcao", "MDFeRetRecepcao"),
                 ("MDFeConsultaProtocolo", "MDFeConsulta"),
                 ("MDFeStatusServico", "MDFeStatusServico"),
                 ("MDFeConsNaoEnc", "MDFeConsNaoEnc"),
                 ("MDFeDistDFeInt", "MDFeDistribuicaoDFe"))
MDFE_SINC = ("MDFeRecepcaoSinc", "MDFeRecepcaoSinc")
# Places of the CT-e table besides the states; the CT-e OS, GTV-e and simplified CT-e
# sections of each use the CT-e section of the same place.
CTE_LUGARES_EXTRAS = ["SVRS", "SVC-RS", "SVC-SP"]


def ambiente_do_host(url):
    """P or H when the host names its environment (producao.…, homologacao.…), else None."""
    host = url.split("://", 1)[-1].split("/", 1)[0].lower()
    if host.startswith("producao."):
        return "P"
    if host.startswith("homologacao."):
        return "H"
    return None


def corrigir_cte(linhas):
    """The CT-e rows of the reference list, mended where it contradicts itself.

    - A row whose host names the other environment is filed under the environment its
      host names (a homologation entry must never reach a production server).
    - A send service listed in one environment only, at a place whose other services
      differ between the environments by the host alone, gets the other environment's
      address: the same path on that environment's host.
    """
    cte = ("CTe", "CTeOS", "GTVe")
    saida = []
    for r in linhas:
        if r["family"] in cte:
            amb = ambiente_do_host(r["url"])
            if amb and amb != r["environment"]:
                r = dict(r, environment=amb)
        saida.append(r)
    # Per place: the host of each environment, when every service listed in both
    # environments keeps its path.
    pares = {}
    for r in saida:
        if r["family"] in cte and r["url"].startswith("http"):
            pares.setdefault((r["family"], r["authoriser"], r["service"]), {})[r["environment"]] = r["url"]
    hosts = {}
    for (fam, place, srv), urls in pares.items():
        if "P" in urls and "H" in urls and srv != "URL-QRCode":
            hp, _, cp = urls["P"].partition("://")[2].partition("/")
            hh, _, ch = urls["H"].partition("://")[2].partition("/")
            par = hosts.setdefault(place, set())
            par.add((hp, hh) if cp == ch else None)
    for (fam, place, srv), urls in sorted(pares.items()):
        par = hosts.get(place, set())
        if len(urls) != 1 or srv == "URL-QRCode" or len(par) != 1 or None in par:
            continue
        hp, hh = next(iter(par))
        amb, url = next(iter(urls.items()))
        de, para, falta = (hp, hh, "H") if amb == "P" else (hh, hp, "P")
        if "://" + de + "/" not in url:
            continue
        base = next(r for r in saida if r["family"] == fam and r["authoriser"] == place and r["service"] == srv)
        saida.append(dict(base, environment=falta, url=url.replace("://" + de + "/", "://" + para + "/", 1)))
    return saida


def versao(v):
    try:
        return "%.2f" % float(v)
    except ValueError:
        return ""


class Tabela:
    def __init__(self, titulo, primeira=None):
        self.titulo = titulo
        self.primeira = primeira
        self.secoes = OrderedDict()

    def poe(self, secao, chave, valor):
        self.secoes.setdefault(secao, OrderedDict())
        if chave not in self.secoes[secao]:
            self.secoes[secao][chave] = valor

    def texto(self):
        linhas = ["; " + self.titulo, "; Gerado por scripts/gerar-servicos.py; não editar à mão.", ""]
        if self.primeira:
            linhas.insert(0, self.primeira)
        for secao, chaves in self.secoes.items():
            linhas.append("[%s]" % secao)
            for k, v in chaves.items():
                linhas.append("%s=%s" % (k, v))
            linhas.append("")
        return "\r\n".join(linhas).encode("cp1252")


def url_mdfe(enderecos, amb, servico):
    """The national MDF-e server's address of a service in one environment, as listed."""
    url = enderecos.get(("MDFe", "RS", amb), {}).get(servico, ("", ""))[1]
    if not url.startswith("https://"):
        sys.exit("endereço do serviço %s do MDF-e (%s) ausente na lista de referência" % (servico, amb))
    return url


def tabela_mdfe(mdfe, enderecos):
    for uf in MDFE_UFS:
        for amb in "PH":
            mdfe.poe("MDFe_%s_%s" % (uf, amb), "Usar", "MDFe_SVRS_%s" % amb)
    for amb in "PH":
        sec = "MDFe_SVRS_%s" % amb
        for ver in ("1.00", "3.00"):
            for chave, servico in MDFE_SERVICOS:
                mdfe.poe(sec, "%s_%s" % (chave, ver), url_mdfe(enderecos, amb, servico))
        mdfe.poe(sec, "%s_3.00" % MDFE_SINC[0], url_mdfe(enderecos, amb, MDFE_SINC[1]))
        for chave, url in MDFE_PAGINAS:
            mdfe.poe(sec, chave, url)


def main():
    ws, aut, saida = sys.argv[1:4]
    linhas = corrigir_cte(list(csv.DictReader(open(ws, encoding="utf-8"), delimiter="\t")))
    autor = {}
    contingencia = {}
    for r in csv.DictReader(open(aut, encoding="utf-8"), delimiter="\t"):
        if r["role"] == "normal":
            autor[(r["family"], r["UF"])] = r["authoriser"]
        elif r["role"] == "contingency":
            contingencia[(r["family"], r["UF"])] = r["authoriser"]
    # Per family, place and environment: service -> (version, url).
    enderecos = {}
    for r in linhas:
        enderecos.setdefault((r["family"], r["authoriser"], r["environment"]), {}) \
            .setdefault(r["service"], (r["version"], r["url"]))

    nfe = Tabela("Serviços NF-e e NFC-e")
    cte = Tabela("Serviços CT-e, CT-e OS, GTV-e e CT-e Simplificado")
    mdfe = Tabela("Serviços MDF-e", ";;;;;;;;;;;;;; ENDERECOS DO MDFe ;;;;;;;;;;;;;;;;")
    acoes = OrderedDict()

    for r in linhas:
        fam, place, amb, srv, ver, url = (r["family"], r["authoriser"], r["environment"], r["service"],
                                          r["version"], r["url"])
        if fam in ("NFe", "NFCe"):
            if srv in ("URL-QRCode", "URL-ConsultaNFCe"):
                nfe.poe("NFCe_%s_%s" % (place, amb), srv, url)
                continue
            if fam == "NFCe" and srv == "RecepcaoEPEC":
                chave = "EventoEPEC"
            else:
                chave = NFE_KEYS.get(srv)
            if not chave:
                continue
            nfe.poe("%s_%s_%s" % (fam, PLACE.get(place, place), amb), "%s_%s" % (chave, versao(ver)), url)
            if r["operation"] and r["method"] and ver == "4.00":
                acoes.setdefault("%s_4.00" % chave, "http://www.portalfiscal.inf.br/nfe/wsdl/%s/%s"
                                 % (r["operation"], r["method"]))
        elif fam in ("CTe", "CTeOS", "GTVe"):
            chave = CTE_KEYS.get((fam, srv)) or CTE_KEYS.get(srv)
            if not chave:
                continue
            k = chave if chave == "URL-QRCode" else "%s_%s" % (chave, versao(ver))
            places = [place]
            if place == "SVSP":
                places = ["SP", "SVC-SP"]
            elif place == "SVRS":
                places = ["SVRS", "SVC-RS"]
            for p in places:
                cte.poe("CTe_%s_%s" % (p, amb), k, url)

    for amb in "PH":
        # The CT-e's own pages: the national portal's consultation in every section with addresses.
        for sec in list(cte.secoes):
            if sec.startswith("CTe_") and sec.endswith("_" + amb) and not sec.startswith("CTe_AN_"):
                cte.poe(sec, "URL-ConsultaCTe", CTE_CONSULTA)
        for uf in UFS:
            # Events the national environment takes (the EPEC): the CT-e is sent to the
            # contingency authoriser of the state, SVC-SP (the SP addresses) or SVC-RS.
            c = contingencia.get(("CTe", uf))
            ev = enderecos.get(("CTe", c, amb), {}).get("CteRecepcaoEvento")
            if ev:
                cte.poe("CTe_%s_%s" % (uf, amb), "RecepcaoEventoAN_%s" % versao(ev[0]), ev[1])
            # The registry look-up is the NF-e's own service: the state's, else the
            # one of the state's NF-e authoriser.
            cad = enderecos.get(("NFe", uf, amb), {}).get("NfeConsultaCadastro") \
                or enderecos.get(("NFe", autor.get(("NFe", uf), uf), amb), {}).get("NfeConsultaCadastro")
            if cad:
                cte.poe("CTe_%s_%s" % (uf, amb), "CTeConsultaCadastro_%s" % versao(cad[0]), cad[1])
            for fam in ("NFe", "NFCe"):
                a = autor.get((fam, uf), uf)
                sec = "%s_%s_%s" % (fam, uf, amb)
                if a != uf:
                    nfe.poe(sec, "Usar", "%s_%s_%s" % (fam, PLACE.get(a, a), amb))
                else:
                    nfe.poe(sec, "SoapAction", "SOAP_V4")
            a = autor.get(("CTe", uf), uf)
            if a != uf:
                cte.poe("CTe_%s_%s" % (uf, amb), "Usar", "CTe_%s_%s" % ("SP" if a == "SVSP" else a, amb))
            for fam in ("CTeOS", "GTVe", "CTeSimp"):
                cte.poe("%s_%s_%s" % (fam, uf, amb), "Usar", "CTe_%s_%s" % (uf, amb))
        for lugar in CTE_LUGARES_EXTRAS:
            for fam in ("CTeOS", "GTVe", "CTeSimp"):
                cte.poe("%s_%s_%s" % (fam, lugar, amb), "Usar", "CTe_%s_%s" % (lugar, amb))
        cad = enderecos.get(("NFe", "SVRS", amb), {}).get("NfeConsultaCadastro")
        if cad:
            cte.poe("CTe_SVRS_%s" % amb, "CTeConsultaCadastro_%s" % versao(cad[0]), cad[1])
    for k, v in acoes.items():
        nfe.poe("SOAP_V4", k, v)
    tabela_mdfe(mdfe, enderecos)

    os.makedirs(saida, exist_ok=True)
    for nome, t in (("ZIDeNFeServicos.ini", nfe), ("ZIDeCTeServicos.ini", cte), ("ZIDeMDFeServicos.ini", mdfe)):
        with open(os.path.join(saida, nome), "wb") as f:
            f.write(t.texto())


if __name__ == "__main__":
    main()
