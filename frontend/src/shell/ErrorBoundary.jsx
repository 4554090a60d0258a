import { Component } from "react";

const FALLBACK_MESSAGE = "界面渲染出现未预期异常";

// Replaces the whole page with an alert card when a child fails to render. Colours fall back
// to fixed values so the card paints even without the stylesheet.
export default class ErrorBoundary extends Component {
  constructor(props) {
    super(props);
    this.state = { message: null };
  }

  static getDerivedStateFromError(error) {
    return { message: (error && error.message) || FALLBACK_MESSAGE };
  }

  componentDidCatch(error) {
    console.error("[Lumiframe ErrorBoundary]", error);
  }

  render() {
    if (this.state.message === null) return this.props.children;
    return (
      <div
        role="alert"
        style={{
          minHeight: "100vh",
          boxSizing: "border-box",
          padding: 32,
          display: "flex",
          flexDirection: "column",
          justifyContent: "center",
          gap: 14,
          background: "var(--bg-canvas, #0a0d12)",
          color: "var(--ink-primary, #edf2f8)",
          fontFamily: "system-ui, sans-serif",
        }}
      >
        <h1 style={{ margin: 0, fontSize: 22 }}>Lumiframe 界面遇到意外异常</h1>
        <p style={{ margin: 0, color: "var(--ink-secondary, #b7c3d4)", lineHeight: 1.6 }}>
          您的本地壁纸库与配置未受影响。您可以点击下方按钮重新加载界面，或在登录后通过「意见反馈」报告此信息。
        </p>
        <pre
          style={{
            margin: 0,
            padding: 12,
            whiteSpace: "pre-wrap",
            borderRadius: 10,
            background: "var(--bg-inset, rgba(15, 23, 42, 0.58))",
            color: "var(--danger, #f87171)",
          }}
        >
          {this.state.message}
        </pre>
        <button
          type="button"
          onClick={() => window.location.reload()}
          style={{
            alignSelf: "flex-start",
            padding: "8px 16px",
            border: 0,
            borderRadius: 10,
            cursor: "pointer",
            background: "var(--btn-primary-bg, #0ea5e9)",
            color: "var(--btn-primary-ink, #06131f)",
          }}
        >
          重新加载界面
        </button>
      </div>
    );
  }
}
