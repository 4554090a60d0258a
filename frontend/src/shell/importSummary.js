// The toast after an import: {message, isError}.
export function importSummary(result) {
  const added = result?.added?.length ?? 0;
  const skipped = result?.skipped ?? 0;
  const errors = result?.errors?.length ?? 0;
  const parts = [];
  if (added) parts.push(`已导入 ${added} 个壁纸`);
  if (skipped) parts.push(`跳过重复 ${skipped} 个`);
  if (errors) parts.push(`失败 ${errors} 个`);
  return { message: parts.length ? parts.join("，") : "未导入新文件", isError: errors > 0 && added === 0 };
}
