#pragma once

#include "app/QVConfig.h"
#include "platform/core/Currency.h"

#include <QString>

// The application's settings object: TQVConfig plus the application's own
// machine-local keys (Config.ini sections CONFIGS and FISCAL), the four settings
// text files (*.qv) and the company-wide CONFIG keys (numbering, fiscal, sales,
// products). The one instance is the global Config.
//
// Document numbers: a number property holds the next number of its model. Issue
// with the Reserva* operations, which take the next number and advance the
// counter in the database in one statement, so two terminals can never be handed
// the same number. The number setters store a typed number only while the
// database still holds the number this object last saw; they refuse to overwrite
// a counter another terminal moved meanwhile.
class TConfig : public TQVConfig
{
public:
    // Runs TQVConfig's constructor, then writes the absent defaults of this class's
    // Config.ini keys and reads them.
    explicit TConfig(const QString &pasta = QString());
    ~TConfig() override;

    // TQVConfig::Carrega, then every company-wide key of this class (a value that
    // does not convert falls back to the key's default, with one warning at the
    // end), then the four text files.
    void Carrega() override;

    // --- Config.ini, section CONFIGS ---
    int ID_Vendedor() const { return m_ID_Vendedor; }
    void setID_Vendedor(int v);
    QString ImpressoraTermicaPadrao() const { return m_ImpressoraTermicaPadrao; }
    void setImpressoraTermicaPadrao(const QString &v);
    QString ImpressoraEtiqueta() const { return m_ImpressoraEtiqueta; }
    void setImpressoraEtiqueta(const QString &v);
    int AjusteMargemEtiqueta() const { return m_AjusteMargemEtiqueta; }
    void setAjusteMargemEtiqueta(int v);
    int QtdLnInicioTermicaPadrao() const { return m_QtdLnInicioTermicaPadrao; }
    void setQtdLnInicioTermicaPadrao(int v);
    int QtdLnFimTermicaPadrao() const { return m_QtdLnFimTermicaPadrao; }
    void setQtdLnFimTermicaPadrao(int v);
    int QtdColTermicaPadrao() const { return m_QtdColTermicaPadrao; }
    void setQtdColTermicaPadrao(int v);
    bool CortaPapelTermicaPadrao() const { return m_CortaPapelTermicaPadrao; }
    void setCortaPapelTermicaPadrao(bool v);
    bool FonteCondensadaImpTermicaPadrao() const { return m_FonteCondensadaImpTermicaPadrao; }
    void setFonteCondensadaImpTermicaPadrao(bool v);
    int ModeloBalanca() const { return m_ModeloBalanca; }
    void setModeloBalanca(int v);
    QString PortaBalanca() const { return m_PortaBalanca; }
    void setPortaBalanca(const QString &v);
    bool CadastraFrutas() const { return m_CadastraFrutas; }
    void setCadastraFrutas(bool v);
    bool AbrirGavetaCaixa() const { return m_AbrirGavetaCaixa; }
    void setAbrirGavetaCaixa(bool v);
    bool ImprTermConverteUTF8toCP1252() const { return m_ImprTermConverteUTF8toCP1252; }
    void setImprTermConverteUTF8toCP1252(bool v);
    bool ImprTermTiraAcentos() const { return m_ImprTermTiraAcentos; }
    void setImprTermTiraAcentos(bool v);
    // 0 "F7 - Nenhum", 1 "F8 - Não Fiscal", 2 "F9 - NFC 65", 3 "F10 - NFE 55".
    int FinalizaVendaTipoEmissao() const { return m_FinalizaVendaTipoEmissao; }
    void setFinalizaVendaTipoEmissao(int v);

    // --- Config.ini, section FISCAL ---
    QString NF_LocalCertA1() const { return m_NF_LocalCertA1; }
    void setNF_LocalCertA1(const QString &v);
    QString NF_Local_Schemas() const { return m_NF_Local_Schemas; }
    void setNF_Local_Schemas(const QString &v);
    QString NF_Local_LogoNFe() const { return m_NF_Local_LogoNFe; }
    void setNF_Local_LogoNFe(const QString &v); // held as given, written trimmed
    int NF_Cupom_LargBobina() const { return m_NF_Cupom_LargBobina; }
    void setNF_Cupom_LargBobina(int v);
    int NF_Cupom_Margem_Esq() const { return m_NF_Cupom_Margem_Esq; }
    void setNF_Cupom_Margem_Esq(int v);
    int NF_Cupom_Margem_Cima() const { return m_NF_Cupom_Margem_Cima; }
    void setNF_Cupom_Margem_Cima(int v);
    int NF_Cupom_Margem_Dir() const { return m_NF_Cupom_Margem_Dir; }
    void setNF_Cupom_Margem_Dir(int v);
    int NF_Cupom_Margem_Baixo() const { return m_NF_Cupom_Margem_Baixo; }
    void setNF_Cupom_Margem_Baixo(int v);
    QString NF_Local_Arquivos() const { return m_NF_Local_Arquivos; }
    void setNF_Local_Arquivos(const QString &v); // held as given, written trimmed
    QString LocalExportNFAuto() const { return m_LocalExportNFAuto; }
    void setLocalExportNFAuto(const QString &v);

    // --- Text files, read at the end of Carrega (the value is the file's lines,
    // each followed by CR LF; the default when the file is absent). The setter
    // trims the text and rewrites the whole file when it differs. ---
    QString MsgInicioTermicaPadrao() const { return m_MsgInicioTermicaPadrao; }
    void setMsgInicioTermicaPadrao(const QString &v);
    QString MsgFimTermicaPadrao() const { return m_MsgFimTermicaPadrao; }
    void setMsgFimTermicaPadrao(const QString &v);
    QString ComandosIni() const { return m_ComandosIni; }
    void setComandosIni(const QString &v);
    QString ComandosFim() const { return m_ComandosFim; }
    void setComandosFim(const QString &v);
    // Once-only end commands; never stored.
    QString ComandosFimTemp() const { return m_ComandosFimTemp; }
    void setComandosFimTemp(const QString &v) { m_ComandosFimTemp = v; }

    // --- CONFIG: numbering and enabled document types ---
    // In the network modes the number getters read the counter from CONFIG again
    // (the held value is kept); they throw EQVConfig when the stored counter is
    // missing or not a number. In the local modes they return the held value.
    int NumeroNotaFiscal55() const;
    int GetNumeroNotaFiscal55() const { return NumeroNotaFiscal55(); }
    void setNumeroNotaFiscal55(int v);
    int NumeroNotaFiscal65() const;
    int GetNumeroNotaFiscal65() const { return NumeroNotaFiscal65(); }
    void setNumeroNotaFiscal65(int v);
    int NumeroCTE() const;
    int GetNumeroCTE() const { return NumeroCTE(); }
    void setNumeroCTE(int v);
    int NumeroCTEOS() const;
    int GetNumeroCTEOS() const { return NumeroCTEOS(); }
    void setNumeroCTEOS(int v);
    int NumeroMDF() const;
    void setNumeroMDF(int v);

    // Takes the next number of the model for a new document: in one statement the
    // counter in CONFIG is advanced and its previous value returned; the held value
    // becomes the new counter. With `confirma` the reservation is committed at
    // once (inside a TGuardaTransacao it joins the guard); without it, it belongs
    // to the caller's open transaction and the caller commits it with the
    // document (the counter's row stays locked until then, so other terminals
    // wait for it and then take the next number). A conflict with another
    // terminal undoes only the reservation (a savepoint) and tries again: what the
    // caller wrote before in its transaction is never lost.
    // Throws EQVConfig when the counter cannot be reserved (not a number, lock
    // time-out); nothing is then reserved and the caller's work is still there.
    int ReservaNumeroNotaFiscal55(bool confirma = true);
    int ReservaNumeroNotaFiscal65(bool confirma = true);
    int ReservaNumeroCTE(bool confirma = true);
    int ReservaNumeroCTEOS(bool confirma = true);
    int ReservaNumeroMDF(bool confirma = true);

    int SerieNotaFiscal55() const { return m_SerieNotaFiscal55; }
    void setSerieNotaFiscal55(int v);
    int SerieNotaFiscal65() const { return m_SerieNotaFiscal65; }
    void setSerieNotaFiscal65(int v);
    int SerieMDF() const { return m_SerieMDF; }
    void setSerieMDF(int v);
    int SerieCTE() const { return m_SerieCTE; }
    void setSerieCTE(int v);
    int SerieCTEOS() const { return m_SerieCTEOS; }
    void setSerieCTEOS(int v);
    bool AtivaNFE55() const { return m_AtivaNFE55; }
    void setAtivaNFE55(bool v);
    bool AtivaNFC65() const { return m_AtivaNFC65; }
    void setAtivaNFC65(bool v);
    bool AtivaCTE57() const { return m_AtivaCTE57; }
    void setAtivaCTE57(bool v);
    bool AtivaMDF58() const { return m_AtivaMDF58; }
    void setAtivaMDF58(bool v);
    bool AtivaCTEOS67() const { return m_AtivaCTEOS67; }
    void setAtivaCTEOS67(bool v);

    // --- CONFIG: certificate, environment and services ---
    // The certificate password and the CSC are held in clear and stored enciphered
    // with the company key (TQVConfig::CifraEmpresa), so every terminal of the
    // database can sign; the CONFIG row never holds them in clear.
    QString NF_Senha_Cert() const { return m_NF_Senha_Cert; }
    void setNF_Senha_Cert(const QString &v);
    QString NF_CSC() const { return m_NF_CSC; }
    void setNF_CSC(const QString &v);
    QString NF_ID_CSC() const { return m_NF_ID_CSC; }
    void setNF_ID_CSC(const QString &v);
    QString Cert_Serial_Windows() const { return m_Cert_Serial_Windows; }
    void setCert_Serial_Windows(const QString &v);
    // The shop's switches: contingency (NF_CONTIGENCIA), the NF-e contingency
    // server (NF_SERVIDOR_OFFLINE) and the environment (NF_AMBIENTE_PRODUCAO).
    // Any terminal may switch them at any time, so a road that decides a document
    // on them holds a TChavesDaLoja from its start: it decides on them as they are
    // stored then, and on that one reading to its end. The getters return the held
    // values (the load's, this terminal's setters', or the last reading); they
    // never read the database themselves.
    // The NF-e contingency server (0 SVC-RS, 1 SVC-AN). Until one is chosen, the
    // one that serves the company's state as it is now; -1 while the stored one
    // could not be read (LeChavesDaLoja), so that any choice is then stored.
    int NFServidorOffLine() const;
    void setNFServidorOffLine(int v);
    // The server an NF-e is built or sent on in contingency: NFServidorOffLine(),
    // or, while the stored one could not be read, EQVConfig with the text of
    // ServidorOffLineIlegivel (only that road stops on it).
    int NFServidorOffLineDaEmissao() const;
    bool NF_Contigencia() const { return m_NF_Contigencia; }
    void setNF_Contigencia(bool v);
    bool NF_CertA1() const { return m_NF_CertA1; }
    void setNF_CertA1(bool v);
    bool NF_AmbienteProducao() const { return m_NF_AmbienteProducao; }
    void setNF_AmbienteProducao(bool v);
    // Reads the shop's three switches again as they are stored, with the load's
    // conversions and defaults (an absent switch reads as its default, an absent
    // server follows the company's state). Writes nothing. Throws EQVConfig when
    // the database cannot be read (every held value unchanged). A stored server that
    // is not a number is held as unreadable (the two others as read) and told by
    // ServidorOffLineIlegivel, in contingency too: only an NF-e built or sent in
    // contingency uses the server, and that road alone stops on it
    // (NFServidorOffLineDaEmissao). Needs the database object.
    void LeChavesDaLoja();
    // What the last reading found wrong with the stored server, naming the key;
    // empty when it was readable (or absent), or once a server has been stored since.
    QString ServidorOffLineIlegivel() const { return m_servidorIlegivel; }
    QString UltimoNSU() const { return m_UltimoNSU; }
    void setUltimoNSU(const QString &v);
    QString MaxNSU() const { return m_MaxNSU; }
    void setMaxNSU(const QString &v);
    QString EmailContabilidade() const { return m_EmailContabilidade; }
    void setEmailContabilidade(const QString &v);
    int ID_Contabilidade() const { return m_ID_Contabilidade; }
    void setID_Contabilidade(int v);
    bool PegarTribPorNCM_CEST_NF_Itens() const { return m_PegarTribPorNCM_CEST_NF_Itens; }
    void setPegarTribPorNCM_CEST_NF_Itens(bool v);
    bool PegaUltimoNCM_NF_Itens() const { return m_PegaUltimoNCM_NF_Itens; }
    void setPegaUltimoNCM_NF_Itens(bool v);
    Currency ValorTranspUndCTE() const { return m_ValorTranspUndCTE; }
    void setValorTranspUndCTE(Currency v);

    // --- CONFIG: sales, cash and finance ---
    Currency Juros() const { return m_Juros; }
    void setJuros(Currency v);
    Currency Multa() const { return m_Multa; }
    void setMulta(Currency v);
    bool CobrarAcrescimo() const { return m_CobrarAcrescimo; }
    void setCobrarAcrescimo(bool v);
    Currency MargemLucro() const { return m_MargemLucro; }
    void setMargemLucro(Currency v);
    bool BloquearVendas30DiasAtrazo() const { return m_BloquearVendas30DiasAtrazo; }
    void setBloquearVendas30DiasAtrazo(bool v);
    bool AvisarEstoqueNegativo() const { return m_AvisarEstoqueNegativo; }
    void setAvisarEstoqueNegativo(bool v);
    bool FiltraDespesasDiaAtual() const { return m_FiltraDespesasDiaAtual; }
    void setFiltraDespesasDiaAtual(bool v);
    bool MostrarMesas() const { return m_MostrarMesas; }
    void setMostrarMesas(bool v); // also writes when the row is absent
    bool ManterPadraoEmissao65() const { return m_ManterPadraoEmissao65; }
    void setManterPadraoEmissao65(bool v);
    bool ManterPadraoSemEmissao() const { return m_ManterPadraoSemEmissao; }
    void setManterPadraoSemEmissao(bool v);
    QString MensagemCarne() const { return m_MensagemCarne; }
    void setMensagemCarne(const QString &v);
    bool ExibeMensagemDeclaracaoDividaCupomVendaPrazo() const { return m_ExibeMensagemDeclaracaoDividaCupomVendaPrazo; }
    void setExibeMensagemDeclaracaoDividaCupomVendaPrazo(bool v);
    bool ImprimeRecebimento() const { return m_ImprimeRecebimento; }
    void setImprimeRecebimento(bool v);
    bool ImprimeEnderecoClienteVenda() const { return m_ImprimeEnderecoClienteVenda; }
    void setImprimeEnderecoClienteVenda(bool v);
    QString CProdPizza() const { return m_CProdPizza; }
    void setCProdPizza(const QString &v);
    QString RotaCatalogo() const { return m_RotaCatalogo; }
    void setRotaCatalogo(const QString &v);

    // --- CONFIG: products and labels ---
    int ProdFiltroEstoque() const { return m_ProdFiltroEstoque; }
    void setProdFiltroEstoque(int v);
    int ProdFiltroGrupo() const { return m_ProdFiltroGrupo; }
    void setProdFiltroGrupo(int v);
    int ProdFiltroOrdAscDesc() const { return m_ProdFiltroOrdAscDesc; }
    void setProdFiltroOrdAscDesc(int v);
    int ProdFiltroOrdCampo() const { return m_ProdFiltroOrdCampo; }
    void setProdFiltroOrdCampo(int v);
    int ModeloEtiqueta() const { return m_ModeloEtiqueta; }
    void setModeloEtiqueta(int v);
    bool GeraEtiquetaAuto() const { return m_GeraEtiquetaAuto; }
    void setGeraEtiquetaAuto(bool v);
    bool Reservar4DigitosBalanca() const { return m_Reservar4DigitosBalanca; }
    void setReservar4DigitosBalanca(bool v);

    // Stored form of a currency value: shortest decimal text with a decimal comma
    // ("30", "2,5"), whatever the machine's locale.
    static QString MoedaParaConfig(Currency v);

private:
    // One document counter: the held next number and the stored text this object
    // last saw (from the load, a network-mode read, a reservation or a write).
    struct Contador {
        const char *campo;
        int atual = 0;
        QString visto;
    };

    void carregaIniDerivado();
    void carregaEmpresa();
    void carregaArquivosTexto();
    QString leArquivoTexto(const QString &nome, const QString &padrao) const;
    void gravaArquivoTexto(const QString &nome, QString &atual, const QString &novo);
    void gravaConfigMoeda(const char *campo, Currency &atual, Currency novo);
    void gravaConfigSegredo(const char *campo, QString &atual, const QString &novo);
    int leNumero(Contador &c) const;
    void gravaNumero(Contador &c, int novo);
    int reservaNumero(Contador &c, bool confirma);

    // Config.ini
    int m_ID_Vendedor = 0;
    QString m_ImpressoraTermicaPadrao, m_ImpressoraEtiqueta, m_PortaBalanca;
    int m_AjusteMargemEtiqueta = 0, m_QtdLnInicioTermicaPadrao = 0, m_QtdLnFimTermicaPadrao = 0,
        m_QtdColTermicaPadrao = 0, m_ModeloBalanca = 0, m_FinalizaVendaTipoEmissao = 0;
    bool m_CortaPapelTermicaPadrao = false, m_FonteCondensadaImpTermicaPadrao = false,
         m_CadastraFrutas = false, m_AbrirGavetaCaixa = false,
         m_ImprTermConverteUTF8toCP1252 = false, m_ImprTermTiraAcentos = false;
    QString m_NF_LocalCertA1, m_NF_Local_Schemas, m_NF_Local_LogoNFe, m_NF_Local_Arquivos,
        m_LocalExportNFAuto;
    int m_NF_Cupom_LargBobina = 0, m_NF_Cupom_Margem_Esq = 0, m_NF_Cupom_Margem_Cima = 0,
        m_NF_Cupom_Margem_Dir = 0, m_NF_Cupom_Margem_Baixo = 0;

    // Text files
    QString m_MsgInicioTermicaPadrao, m_MsgFimTermicaPadrao, m_ComandosIni, m_ComandosFim,
        m_ComandosFimTemp;

    // CONFIG
    mutable Contador m_NumeroNotaFiscal55{"NF_NUMERO_55", 0, {}};
    mutable Contador m_NumeroNotaFiscal65{"NF_NUMERO_65", 0, {}};
    mutable Contador m_NumeroCTE{"CTE_NUMERO", 0, {}};
    mutable Contador m_NumeroCTEOS{"CTEOS_NUMERO", 0, {}};
    mutable Contador m_NumeroMDF{"MDF_NUMERO", 0, {}};
    int m_SerieNotaFiscal55 = 0, m_SerieNotaFiscal65 = 0, m_SerieMDF = 0, m_SerieCTE = 0,
        m_SerieCTEOS = 0;
    bool m_AtivaNFE55 = false, m_AtivaNFC65 = false, m_AtivaCTE57 = false, m_AtivaMDF58 = false,
         m_AtivaCTEOS67 = false;
    QString m_NF_Senha_Cert, m_NF_CSC, m_NF_ID_CSC, m_Cert_Serial_Windows, m_UltimoNSU, m_MaxNSU,
        m_EmailContabilidade;
    int m_NFServidorOffLine = 0, m_ID_Contabilidade = 0;
    // Scopes of TChavesDaLoja open on this object.
    int m_escoposChaves = 0;
    QString m_servidorIlegivel;
    friend class TChavesDaLoja;
    bool m_NFServidorOffLineSegueUF = false; // loaded without a stored choice
    bool m_NF_Contigencia = false, m_NF_CertA1 = false, m_NF_AmbienteProducao = false,
         m_PegarTribPorNCM_CEST_NF_Itens = false, m_PegaUltimoNCM_NF_Itens = false;
    Currency m_ValorTranspUndCTE, m_Juros, m_Multa, m_MargemLucro;
    bool m_CobrarAcrescimo = false, m_BloquearVendas30DiasAtrazo = false,
         m_AvisarEstoqueNegativo = false, m_FiltraDespesasDiaAtual = false, m_MostrarMesas = false,
         m_ManterPadraoEmissao65 = false, m_ManterPadraoSemEmissao = false,
         m_ExibeMensagemDeclaracaoDividaCupomVendaPrazo = false, m_ImprimeRecebimento = false,
         m_ImprimeEnderecoClienteVenda = false;
    QString m_MensagemCarne, m_CProdPizza, m_RotaCatalogo;
    int m_ProdFiltroEstoque = 0, m_ProdFiltroGrupo = 0, m_ProdFiltroOrdAscDesc = 0,
        m_ProdFiltroOrdCampo = 0, m_ModeloEtiqueta = 0;
    bool m_GeraEtiquetaAuto = false, m_Reservar4DigitosBalanca = false;
};

// The program's one settings object, created by the main window before the
// database object and destroyed at close.
extern TConfig *Config;

// One road's reading of the shop's switches (see TConfig::LeChavesDaLoja). The
// outermost scope on a settings object reads them at its start; a scope opened
// while another is open on the same object reads nothing, so everything a road
// does, down to the lowest builder it calls, decides on the reading taken at its
// start, and what it built keeps the form it was built in. Without a settings
// object, or one without a database object, it does nothing. A failed reading
// throws (TConfig::LeChavesDaLoja) and leaves no scope open.
class TChavesDaLoja
{
public:
    explicit TChavesDaLoja(TConfig *config);
    explicit TChavesDaLoja(TConfig &config) : TChavesDaLoja(&config) {}
    // The reading the caller has just taken itself (TConfig::LeChavesDaLoja, which
    // may have failed) is the scope's: nothing is read here.
    struct JaLidas {};
    TChavesDaLoja(TConfig &config, JaLidas);
    ~TChavesDaLoja();
    TChavesDaLoja(const TChavesDaLoja &) = delete;
    TChavesDaLoja &operator=(const TChavesDaLoja &) = delete;

private:
    TConfig *m_config = nullptr;
};
